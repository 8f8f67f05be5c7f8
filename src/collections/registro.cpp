/*
 * Defines registrarCobros with an empty body, so a call registers nothing.
 */
#include "registro.h"

void registrarCobros()
{
}
