#include "medidas.h"

#include "scriptedmodal.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <algorithm>

double percentil(QList<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(std::min<qsizetype>(v.size() - 1, qsizetype(p * (v.size() - 1) + 0.5)));
}

Lote facturarLote(QAbstractButton *facturar, int documentos)
{
    Lote lote;
    QElapsedTimer reloj;
    ScriptedModal script;
    script.answer(modal::Yes);
    for (int i = 0; i < documentos; ++i)
        script.answerWith([&](const modal::Prompt &) {
            if (lote.previas++ == 0)
                lote.hastaPrimera = reloj.nsecsElapsed() / 1e6;
            return modal::Answer{modal::Ok, QString()};
        });
    reloj.start();
    facturar->click();
    script.verifyDone();
    return lote;
}
