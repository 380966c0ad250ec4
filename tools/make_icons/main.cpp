// make_icons: writes the icon into a hicolor tree, <dir>/<N>x<N>/apps/<id>.png for every size
// and <dir>/scalable/apps/<id>.svg. Run it again to refresh the committed icons.
#include "display_profile.h"
#include "icon_picture.h"
#include "png_writer.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

// Fills an icon tree with one PNG per size and a single SVG, creating each folder just before its
// file is written. Failures travel as exceptions up to main, which prints them and returns 1,
// while a wrong argument count returns 2. Files written before a failure stay in place.
std::filesystem::path appsFolder(const std::filesystem::path& tree, const std::string& size)
{
    std::filesystem::path folder = tree / size / "apps";
    std::filesystem::create_directories(folder);
    return folder;
}

void writeIcons(const std::filesystem::path& tree)
{
    const std::string id{pwisp::icon::kAppId};
    for (const int size_px : pwisp::icon::kIconSizes_px) {
        const std::string size = std::to_string(size_px) + "x" + std::to_string(size_px);
        // drawIcon yields palette indices, so the palette has to go along to give them their
        // colours.
        pwisp::writePng(appsFolder(tree, size) / (id + ".png"), pwisp::icon::drawIcon(size_px),
                        pwisp::kStandardPalette);
    }
    const std::filesystem::path svgPath = appsFolder(tree, "scalable") / (id + ".svg");
    std::ofstream svg(svgPath, std::ios::binary | std::ios::trunc);
    svg << pwisp::icon::iconSvg();
    // Closing flushes the buffered text, so a write that fails only at that point still shows in
    // the check below.
    svg.close();
    if (!svg) {
        throw std::runtime_error(svgPath.string() + ": cannot write");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_icons HICOLOR_DIR\n";
        return 2;
    }
    try {
        writeIcons(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << "make_icons: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
