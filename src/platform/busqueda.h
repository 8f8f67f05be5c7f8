// What the search windows and lists share about the text a user types: how it reaches a LIKE as itself, and how
// a handler goes on past a step the database refuses.
#pragma once

#include <QString>
#include <functional>

namespace busqueda {
// The typed text as a LIKE pattern (with ESCAPE '\') that matches it literally: "%", "_" and "\" escaped.
QString literal(const QString &typed);
// One step of a handler that passes over errors: a database error skips the step and the handler goes on.
void paso(const std::function<void()> &step);
}  // namespace busqueda
