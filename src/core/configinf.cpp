/*
 * Edits the ten numbering patterns kept in global strings. patrones lists the strings and boxes
 * lists the boxes in the same order, and Form_Load and CmdGuardar_Click pair them by position, so
 * both lists must keep the same count and order. Form_Load fills the boxes from the strings and
 * disables the main window. CmdGuardar_Click checks that every box can be stored, copies the boxes
 * into the strings and writes the settings file, putting the old values back if the write fails.
 * Saving leaves the window open; "Salir" closes it.
 */
#include "configinf.h"

#include "menu.h"
#include "modal.h"
#include "settings.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Pointers, so callers read and write the globals themselves; the order matches boxes().
QList<QString *> patrones()
{
    return {&NumAlbVentas, &NumAlbaranesODT, &NumArticulos, &NumEntradas, &NumFacVentas,
            &NumFacLibres, &NumFacturasODT, &NumODT, &NumRecibos, &NumPartes};
}
}  // namespace

ConfigInf::ConfigInf()
{
    setObjectName(QStringLiteral("ConfigInf"));
    setWindowTitle(QStringLiteral("Configuración de numeraciones"));
}

QList<QLineEdit *> ConfigInf::boxes() const
{
    return {TxtAlb, TxtAlbOdt, TxtArt, TxtEnt, TxtFac, TxtFacLib, TxtFacOdt, TxtOdt, TxtRec, txtPartesG};
}

void ConfigInf::createControls()
{
    // Each label paired with the member it fills; nombres gives the object names at the same
    // positions.
    const QList<QPair<QString, QLineEdit **>> campos = {
        {QStringLiteral("Albaran:"), &TxtAlb},         {QStringLiteral("Albaran ODT:"), &TxtAlbOdt},
        {QStringLiteral("Articulo:"), &TxtArt},        {QStringLiteral("Entrada:"), &TxtEnt},
        {QStringLiteral("Factura:"), &TxtFac},         {QStringLiteral("Factura Libre:"), &TxtFacLib},
        {QStringLiteral("Factura ODT:"), &TxtFacOdt},  {QStringLiteral("ODT:"), &TxtOdt},
        {QStringLiteral("Recibo:"), &TxtRec},          {QStringLiteral("Partes Grúa:"), &txtPartesG},
    };
    const QStringList nombres = {QStringLiteral("TxtAlb"), QStringLiteral("TxtAlbOdt"), QStringLiteral("TxtArt"),
                                 QStringLiteral("TxtEnt"), QStringLiteral("TxtFac"), QStringLiteral("TxtFacLib"),
                                 QStringLiteral("TxtFacOdt"), QStringLiteral("TxtOdt"), QStringLiteral("TxtRec"),
                                 QStringLiteral("txtPartesG")};
    auto *rejilla = new QGridLayout;
    for (int i = 0; i < campos.size(); ++i) {
        auto *caja = new QLineEdit(body());
        caja->setObjectName(nombres.at(i));
        *campos.at(i).second = caja;
        auto *etiqueta = new QLabel(campos.at(i).first, body());
        etiqueta->setBuddy(caja);
        // Each box under its label, in two columns.
        const int fila = (i / 2) * 2, columna = i % 2;
        rejilla->addWidget(etiqueta, fila, columna);
        rejilla->addWidget(caja, fila + 1, columna);
    }
    auto *numeraciones = new QGroupBox(body());
    numeraciones->setLayout(rejilla);

    auto *ayuda = new QVBoxLayout;
    for (const QString &linea : {
             QStringLiteral("AYUDA:"),
             QStringLiteral("-Existen 3 expresiones regulares año, mes y dia."),
             QStringLiteral("-Para introducir año actual escriba \"Año\" (respete las mayúsculas y minúsculas)"),
             QStringLiteral("-Para introducir mes actual escriba \"Mes\" (respete las mayúsculas y minúsculas)"),
             QStringLiteral("-Para introducir dia actual escriba \"Dia\" (respete las mayúsculas y minúsculas)"),
             QStringLiteral("-Entre cada expresion debe introducir &."),
             QStringLiteral("-La cadena siempre debe finalizar con &."),
             QStringLiteral("-Puede introducir cualquier caracter para las distintas configuraciones."),
         }) {
        auto *l = new QLabel(linea, body());
        // Plain text, so the quotes and symbols of the help lines are never read as markup.
        l->setTextFormat(Qt::PlainText);
        if (linea == QLatin1String("AYUDA:")) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        ayuda->addWidget(l);
    }
    auto *panelAyuda = new QGroupBox(body());
    panelAyuda->setLayout(ayuda);

    CmdGuardar = new QPushButton(QStringLiteral("Guardar"), body());
    CmdGuardar->setObjectName(QStringLiteral("CmdGuardar"));
    Command6 = new QPushButton(QStringLiteral("Salir"), body());
    Command6->setObjectName(QStringLiteral("Command6"));
    CmdDefecto = new QPushButton(QStringLiteral("Valores por defecto"), body());
    CmdDefecto->setObjectName(QStringLiteral("CmdDefecto"));
    auto *botones = new QHBoxLayout;
    botones->addWidget(CmdDefecto);
    botones->addStretch(1);
    botones->addWidget(CmdGuardar);
    botones->addWidget(Command6);

    auto *layout = new QVBoxLayout(body());
    layout->addWidget(numeraciones);
    layout->addWidget(panelAyuda);
    layout->addLayout(botones);

    connect(CmdGuardar, &QPushButton::clicked, this, handler([this] { CmdGuardar_Click(); }));
    connect(Command6, &QPushButton::clicked, this, handler([this] { Command6_Click(); }));
}

void ConfigInf::Form_Load()
{
    centre();
    form<Menu>()->setEnabled(false);
    // Position i of boxes matches position i of patrones.
    const auto cajasEnOrden = boxes();
    const auto valores = patrones();
    for (int i = 0; i < cajasEnOrden.size(); ++i)
        cajasEnOrden[i]->setText(*valores[i]);
}

void ConfigInf::CmdGuardar_Click()
{
    const auto cajasEnOrden = boxes();
    // The file keeps each pattern between double quotes in Windows-1252: a pattern that file cannot hold is
    // refused with its reason.
    for (QLineEdit *caja : cajasEnOrden) {
        const QString motivo = settings::unstorableReason(caja->text());
        if (!motivo.isEmpty()) {
            modal::MsgBox(QStringLiteral("La numeración \"%1\" no se puede guardar: %2.").arg(caja->text(), motivo),
                          modal::Critical);
            // Every box is checked before any string changes, so one refused pattern leaves all
            // ten as they were. Focus goes to the first box refused.
            caja->setFocus();
            return;
        }
    }
    const auto valores = patrones();
    QStringList anteriores;
    // The values in use are copied first, so a failed write can restore them.
    for (int i = 0; i < cajasEnOrden.size(); ++i) {
        anteriores.append(*valores[i]);
        *valores[i] = cajasEnOrden[i]->text();
    }
    if (!settings::saveConf()) {
        // Restored so the patterns in use stay those from before the save.
        for (int i = 0; i < valores.size(); ++i)
            *valores[i] = anteriores.at(i);
        modal::MsgBox(QStringLiteral("No se han podido guardar las numeraciones en %1: se mantienen las anteriores.")
                          .arg(settings::confFile()),
                      modal::Critical);
    }
}

void ConfigInf::Command6_Click()
{
    // Closes the window through its normal close.
    Unload();
}

