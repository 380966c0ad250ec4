// What it costs on this machine just to wake once every hundredth of a second, doing nothing
// else: the floor under any program that reads a clock in hundredths at the clock's own rate, as
// the window does while the title slides and the end message flashes.
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <thread>

int main()
{
    constexpr int kWakeups = 1000;
    constexpr auto kHundredth = std::chrono::milliseconds(10);
    const auto began = std::chrono::steady_clock::now();
    for (int i = 0; i < kWakeups; ++i) {
        // Sleep to the next hundredth boundary of the time of day, as a clock spin does.
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const auto next = (now / kHundredth + 1) * kHundredth;
        std::this_thread::sleep_for(next - now);
    }
    const double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpu_s = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("%d wake-ups in %.2f s: cpu %.1f ms = %.2f %% of a core (%.0f us a wake-up)\n", kWakeups, wall_s,
                cpu_s * 1e3, 100.0 * cpu_s / wall_s, cpu_s * 1e6 / kWakeups);
    return 0;
}
