// Where the system has no speech service the program can talk to (Windows, for now): --speak
// says so once and the game plays on without a voice.
#include "speech_service.h"

namespace pwisp {

struct SpeechService::Shared {};

SpeechService::SpeechService(std::function<void(const std::string&)> warn)
{
    warn("speech is not available on this system");
}

SpeechService::~SpeechService() = default;

void SpeechService::say(std::string_view, Urgency) {}

void SpeechService::hush() {}

void SpeechService::sayInstead(std::string_view) {}

} // namespace pwisp
