// What the benchmarks share: the percentile of a list of times, and the timing of a batch invoicing.
#pragma once

#include <QList>

class QAbstractButton;

// The value at the fraction p (0: the least, 0.5: the median, 1: the greatest) of the times; 0 for none.
double percentil(QList<double> v, double p);

// "Facturar" of a batch window clicked with the answers a user gives (Yes to "paid", OK to each invoice's preview):
// how many previews were asked for, and the milliseconds from the click to the first of them.
struct Lote {
    int previas = 0;
    double hastaPrimera = -1;
};
Lote facturarLote(QAbstractButton *facturar, int documentos);
