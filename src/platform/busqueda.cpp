#include "busqueda.h"

#include "database.h"

namespace busqueda {

void paso(const std::function<void()> &step)
{
    try {
        step();
    } catch (const DbError &) {
        // The step is skipped; the handler goes on with the next one.
    }
}

}  // namespace busqueda
