#include "passover.h"

#include "database.h"

namespace passover {

void step(const std::function<void()> &step)
{
    try {
        step();
    } catch (const DbError &) {
        // The step is skipped; the handler goes on with the next one.
    }
}

}  // namespace passover
