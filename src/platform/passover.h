// What the search windows and lists share: how a handler goes on past a step the database refuses.
#pragma once

#include <QString>
#include <functional>

namespace passover {
// One step of a handler that passes over errors: a database error skips the step and the handler goes on.
void step(const std::function<void()> &step);
}  // namespace passover
