/*
 * An entry point for registering orders; its body does nothing.
 */
#include "registro.h"

void registrarOrdenes()
{
}
