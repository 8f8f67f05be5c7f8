/*
 * Rounds the net amount to two decimals, then adds VAT at 16%, also rounded to two decimals. For
 * example, a net of 100 gives a total of 116.
 */
#include "importesodt.h"

ImportesFacturaOdt ImportesFacturaOdtDe(const Decimal &neto)
{
    ImportesFacturaOdt i;
    i.base = neto.rounded(2);
    i.iva = (i.base * Decimal(16) / Decimal(100)).rounded(2);
    i.total = i.base + i.iva;
    return i;
}
