/*
 * Defines registrarGruas, whose empty body does nothing when called.
 */
#include "registro.h"

void registrarGruas()
{
}
