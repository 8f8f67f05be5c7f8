/*
 * Defines registrarVentas, whose body is empty, so calling it changes nothing.
 */
#include "registro.h"

void registrarVentas()
{
}
