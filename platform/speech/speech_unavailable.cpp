// Where the system has no speech service the program can talk to (Windows, for now): --speak
// says so once and the game plays on without a voice.
#include "speech_service.h"

#include <utility>

namespace pwisp {

SpeechService::SpeechService(std::function<void(const std::string&)> warn) : warn_(std::move(warn))
{
    warn_("speech is not available on this system");
}

SpeechService::~SpeechService() = default;

void SpeechService::say(std::string_view, Urgency)
{
}

void SpeechService::sayInstead(std::string_view)
{
}

void SpeechService::run()
{
}

} // namespace pwisp
