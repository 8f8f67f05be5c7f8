// The amounts a window shows, found by walking its controls: every read-only box or label whose caption (the label it is
// the buddy of, or its accessible name) speaks of an amount ("Total", "IVA", "Importe", "Nominal", "Base", "Suma",
// "Descuento", "I.R.P.F", "Pendiente"; not a rate) and is shown. Each must read "#,##0.00" ("1.134,10").
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>

namespace prueba {

struct ImporteMostrado {
    QString titulo;  // the caption that names it
    QString texto;   // what it shows
};

inline QList<ImporteMostrado> importesMostrados(QWidget *ventana)
{
    static const QRegularExpression esImporte(QStringLiteral("\\b(total|iva|importe|nominal|base|suma|descuento|i\\.r\\.p\\.f|pendiente)\\b"),
                                              QRegularExpression::CaseInsensitiveOption
                                                  | QRegularExpression::UseUnicodePropertiesOption);
    QHash<QWidget *, QString> titulos;
    for (QLabel *l : ventana->findChildren<QLabel *>()) {
        if (l->buddy())
            titulos.insert(l->buddy(), l->text());
    }
    // A rate is no amount ("IVA que aplica:", "%IVA:").
    static const QRegularExpression esTipo(QStringLiteral("%|\\bque aplica\\b"), QRegularExpression::CaseInsensitiveOption);
    QList<ImporteMostrado> out;
    const auto mirar = [&](QWidget *w, const QString &texto) {
        if (!w->isVisibleTo(ventana))
            return;
        QString titulo = titulos.value(w);
        if (titulo.isEmpty())
            titulo = w->accessibleName();
        if (esImporte.match(titulo).hasMatch() && !esTipo.match(titulo).hasMatch())
            out.append({titulo, texto});
    };
    for (QLineEdit *e : ventana->findChildren<QLineEdit *>()) {
        if (e->isReadOnly())  // a box the user types in shows back what is stored when left (typedbox)
            mirar(e, e->text());
    }
    for (QLabel *l : ventana->findChildren<QLabel *>()) {
        if (!l->buddy())
            mirar(l, l->text());
    }
    return out;
}

// "#,##0.00": grouped thousands, a decimal comma and two decimals.
inline bool formaDeDinero(const QString &texto)
{
    static const QRegularExpression forma(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d{2}$"));
    return forma.match(texto).hasMatch();
}

}  // namespace prueba
