#include "busqueda.h"

#include "database.h"
#include "likerange.h"

namespace busqueda {

QString literal(const QString &typed)
{
    return likerange::literal(typed);
}

void paso(const std::function<void()> &step)
{
    try {
        step();
    } catch (const DbError &) {
        // The step is skipped; the handler goes on with the next one.
    }
}

}  // namespace busqueda
