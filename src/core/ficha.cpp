#include "ficha.h"

#include "controles.h"
#include "format.h"
#include "opcentrada.h"
#include "typedbox.h"

#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>

namespace ficha {

using controles::boton;

QHBoxLayout *botones(QWidget *padre, QPushButton *&nuevo, QPushButton *&modificar, QPushButton *&guardar,
                     QPushButton *&cancelar, QPushButton *&eliminar, QPushButton *&salir)
{
    nuevo = boton(padre, QStringLiteral("CmdNuevo"), QStringLiteral("Nuevo"));
    modificar = boton(padre, QStringLiteral("CmdModificar"), QStringLiteral("Modificar"));
    guardar = boton(padre, QStringLiteral("CmdGuardar"), QStringLiteral("Guardar"));
    cancelar = boton(padre, QStringLiteral("CmdCancelar"), QStringLiteral("Cancelar"));
    eliminar = boton(padre, QStringLiteral("CmdEliminar"), QStringLiteral("Eliminar"));
    salir = boton(padre, QStringLiteral("CmdSalir"), QStringLiteral("Salir"));
    auto *fila = new QHBoxLayout;
    for (QPushButton *b : {nuevo, modificar, guardar, cancelar, eliminar, salir})
        fila->addWidget(b);
    return fila;
}

void navegacion(QWidget *padre, QBoxLayout *fila, ControlArray<QPushButton> &botones, const QStringList &nombres)
{
    const QStyle::StandardPixmap dibujos[] = {QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
                                              QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward};
    for (int i = 0; i < 4; ++i) {
        QPushButton *b = controles::botonDibujo(padre, QStringLiteral("KewlButtons1_%1").arg(i), dibujos[i], nombres.value(i));
        botones.add(i, b);
        fila->addWidget(b);
    }
}

QGroupBox *direccion(QWidget *padre, QLineEdit *calle, QLineEdit *localidad, QLineEdit *provincia, QLineEdit *codPostal)
{
    auto *grupo = new QGroupBox(QStringLiteral("Dirección"), padre);
    auto *filas = new QFormLayout(grupo);
    filas->addRow(controles::etiqueta(grupo, QStringLiteral("Calle / Barrio..."), calle), calle);
    filas->addRow(controles::etiqueta(grupo, QStringLiteral("Localidad:"), localidad), localidad);
    filas->addRow(controles::etiqueta(grupo, QStringLiteral("Provincia:"), provincia), provincia);
    codPostal->setMaximumWidth(80);
    filas->addRow(controles::etiqueta(grupo, QStringLiteral("Cód. Postal:"), codPostal), codPostal);
    return grupo;
}

QStackedWidget *sitioFecha(QWidget *padre, QLineEdit *enlazada, OpcEntrada *&entrada, const QString &nombre,
                           const QString &texto)
{
    entrada = new OpcEntrada(padre);
    entrada->setObjectName(nombre);
    entrada->setTypeInput(OpcEntrada::TipoFecha);
    entrada->setAccessibleName(texto);
    enlazada->setAccessibleName(texto);
    auto *sitio = new QStackedWidget(padre);
    sitio->addWidget(enlazada);
    sitio->addWidget(entrada);
    sitio->setMaximumHeight(enlazada->sizeHint().height() + 4);
    return sitio;
}

void mostrarFechas(const QList<OpcEntrada *> &entradas, bool visibles)
{
    for (OpcEntrada *entrada : entradas) {
        if (auto *sitio = qobject_cast<QStackedWidget *>(entrada->parentWidget()))
            sitio->setCurrentWidget(visibles ? static_cast<QWidget *>(entrada) : sitio->widget(0));
    }
}

QString fechaParaCaja(const OpcEntrada *entrada)
{
    const QDate d = QDate::fromString(entrada->Text(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString fechaMostrada(OpcEntrada *entrada)
{
    try {
        const QDate d = typedbox::date(entrada->Text(), false);
        return d.isValid() ? fmt::boxDate(d) : QString();
    } catch (const typedbox::Refused &) {
        entrada->MaskEd()->setFocus();
        throw;
    }
}

}  // namespace ficha
