// A music track rendered at once or a piece at a time, to the same samples either way.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/sample_buffer.hpp"

namespace rf::audio {

// The notes are shared out in runs of about equal work, each rendered into a bus of its own; the
// buses are summed per instrument in a fixed order, each instrument's echo added, and the whole
// scaled to its peak. The runs depend only on the text, so the result is the same whether they
// are rendered side by side on threads or one after another in pieces.
class track_render {
  public:
    // Reads the description. On a syntax error, or a loop shorter than a step or longer than
    // 300 s, failed() is true and *error (when given) says "NAME line N: message".
    track_render(std::string_view name, std::string_view text, std::string* error);
    ~track_render();
    track_render(track_render&&) noexcept;
    track_render& operator=(track_render&&) noexcept;

    bool failed() const;

    // Renders what is left at once and hands the track over (empty when it failed). Started
    // afresh, the runs are rendered side by side on threads where the build has threads.
    sample_buffer render_all();
    // Renders the next piece: notes in order until about `budget` samples of sound are made, or
    // one pass over the whole loop (summing two runs, an echo, the final scaling); at least one
    // such step. Returns the samples it made; once finished(), take() hands the track over.
    std::size_t render_some(std::size_t budget);
    bool finished() const;
    sample_buffer take();

  private:
    struct state;
    std::unique_ptr<state> s_;
};

} // namespace rf::audio
