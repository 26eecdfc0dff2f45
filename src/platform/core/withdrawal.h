#pragma once

#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <string_view>

class QThreadPool;

/// Where the system makes no more tasks for the game, as under a limit of the player's processes or of the tasks of its
/// control group, a thread or a process of ours cannot be made, and the work that needs it would wait for it for ever:
/// Qt's call to its thread for buses, a request, a decode. Our part in the game then stops for good, and says so in one
/// line on standard error, and the game plays on as alone. Two states, and one way between them:
///
///     at play  --a thread or a process of ours cannot be made-->  withdrawn
///
/// Withdrawn, no turn of the run loop begins, the overlay is hidden, every input event goes to the game but the rest of
/// a finger that was ours, and nothing more of ours is logged. Work under way on our threads ends by itself and hands
/// nothing back, and our stops still run as the game leaves. Any thread may withdraw. Internal to the platform layer.
namespace nv::platform {

bool hasWithdrawn();

/// The system would not make `what`, such as "a thread of ours", for that error where it is known. The first call says
/// so; any later one does nothing more.
void withdraw(std::string_view what, std::optional<int> error = std::nullopt);

/// Runs `react` on the main thread once our part has withdrawn, in a later event of Qt's. One function at most.
void whenWithdrawn(void (*react)());

/// How many tasks the system has refused so far to the control group that the game is in, or to one that holds it, as
/// the pids controller counts them; nothing where the game is in no such group. A process of ours whose own threads,
/// or the engine's, the system will not make ends without a word: a count that has grown meanwhile tells why.
std::optional<std::uint64_t> refusedTasks();

/// While one lives, Qt's warning that the system has not made a thread, which the calling thread has Qt start for us,
/// is left out of the game's messages: our part says so in its own line as it withdraws. Every other message goes on
/// to the game's handler, or to Qt's own.
class QuietThreadStarts {
public:
    QuietThreadStarts();
    QuietThreadStarts(const QuietThreadStarts&) = delete;
    QuietThreadStarts& operator=(const QuietThreadStarts&) = delete;
    ~QuietThreadStarts();

private:
    QtMessageHandler previous_;
};

/// Withdraws where a thread that the pool has been given work for could not be made: the pool would keep the work,
/// and count the thread as busy, for ever. Call it as the pool has just been given work.
void withdrawUnlessPoolRuns(QThreadPool& pool);

}  // namespace nv::platform
