/*
 * registrarCompras is empty, so calling it registers nothing.
 */
#include "registro.h"

void registrarCompras()
{
}
