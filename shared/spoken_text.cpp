// Screen text as it is said.
#include "spoken_text.h"

namespace pwisp {

namespace {

// A full stop ends the sentence at `stop` unless the word it closes has a stop of its own inside
// ("i.e."): an abbreviation, which the sentence goes on after.
bool endsSentence(const std::string& text, std::size_t stop)
{
    // A stop with anything but a blank after it sits inside a word, like the first one of "i.e.";
    // the end of the text closes a word just as a blank does.
    if (stop + 1 < text.size() && text[stop + 1] != ' ') {
        return false;
    }
    // Searching back from the stop finds the blank before its word, or none when the word opens
    // the text. The stop ends a sentence only if it is also the word's first: in "i.e." the search
    // from "i" meets the inner stop, so the last one is passed over.
    const std::size_t wordStart = text.rfind(' ', stop);
    const std::size_t first = wordStart == std::string::npos ? 0 : wordStart + 1;
    return text.find('.', first) == stop;
}

void appendSentences(std::vector<std::string>& said, const std::string& prose)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < prose.size(); ++i) {
        if (prose[i] == '.' && endsSentence(prose, i)) {
            said.push_back(prose.substr(start, i + 1 - start));
            // Skips the stop and the one blank after it. After a stop at the very end, start lands
            // past the text and the test below the loop adds nothing.
            start = i + 2;
        }
    }
    // Reached with text left over when the prose closes with an abbreviation, whose stop ended no
    // sentence.
    if (start < prose.size()) {
        said.push_back(prose.substr(start));
    }
}

void appendParagraph(std::vector<std::string>& said, const std::vector<std::string>& paragraph)
{
    if (paragraph.empty()) {
        return;
    }
    // The last character of the last line decides for the whole paragraph. Both calls to back()
    // need something there: the paragraph was checked above, and spokenPage stores no empty line.
    if (paragraph.back().back() != '.') {
        said.insert(said.end(), paragraph.begin(), paragraph.end());
        return;
    }
    std::string prose;
    for (const std::string& line : paragraph) {
        if (!prose.empty()) {
            prose += ' ';
        }
        prose += line;
    }
    appendSentences(said, prose);
}

} // namespace

std::string spokenLine(std::string_view line)
{
    // Split at blanks, remembering how wide each gap before a word was.
    std::vector<std::pair<std::size_t, std::string_view>> words;
    std::size_t gap = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++gap;
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') {
            ++i;
        }
        const std::string_view word = line.substr(start, i - start);
        if (word != "<" && word != ">") {
            words.emplace_back(gap, word);
        }
        // Blanks before a dropped bracket are forgotten with it, so "a  < b" is said "a b",
        // without a comma.
        gap = 0;
    }
    std::string spoken;
    for (const auto& [gapBefore, word] : words) {
        if (!spoken.empty()) {
            spoken += gapBefore >= 2 ? ", " : " ";
        }
        spoken += word;
    }
    return spoken;
}

std::vector<std::string> spokenPage(const std::vector<std::string_view>& lines)
{
    std::vector<std::string> said;
    std::vector<std::string> paragraph;
    for (std::string_view line : lines) {
        std::string spoken = spokenLine(line);
        // A line of blanks or lone brackets also comes out empty and parts paragraphs. Several in
        // a row are harmless, as an empty paragraph adds nothing.
        if (spoken.empty()) {
            appendParagraph(said, paragraph);
            paragraph.clear();
            continue;
        }
        paragraph.push_back(std::move(spoken));
    }
    // The last paragraph has no empty line after it to hand it over.
    appendParagraph(said, paragraph);
    return said;
}

} // namespace pwisp
