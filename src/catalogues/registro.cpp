#include "registro.h"

void registrarCatalogos()
{
}
