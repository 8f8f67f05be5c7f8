#include "capturas.h"

#include "application.h"
#include "database.h"
#include "gestorpartes.h"
#include "menu.h"
#include "numbering.h"
#include "opcentrada.h"
#include "partesgrua.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

// The tow-truck windows on the demonstration workshop: the report list, and a new report with its lines generated
// from the insurer's tariff, on each of its three tabs.
void capturasGruas(Menu *menu)
{
    numbering::setToday(QDate(2008, 5, 31));
    OpcEntrada::setToday(QDate(2008, 5, 31));
    auto db = Database::open(RutaBD);

    // The list, as the drop-down entry opens it.
    GestorPartes *lista = form<GestorPartes>();
    menu->openWindow(lista);
    guardar(lista, QStringLiteral("gruas-lista"));
    lista->Unload();

    // A new report: insurer, owner and vehicle as the searches hand them over, a night service on the road with a
    // wait and two days of storage, and the lines the tariff gives.
    const QVariantList vehiculo = db->rows(QStringLiteral(
        "SELECT Vehiculos.Id_Veh, Vehiculos.Id_Cli FROM Vehiculos WHERE Vehiculos.Marca <> '' ORDER BY Vehiculos.Id_Veh"))
                                      .value(3);
    const QString aseguradora = db->scalar(QStringLiteral("SELECT Nombre FROM Aseguradoras ORDER BY Id_Ase")).toString();
    menu->findChild<QAction *>(QStringLiteral("Nuevo Parte"))->trigger();
    PartesGrua *p = form<PartesGrua>();
    p->run([&] {
        p->Combo1->setCurrentIndex(p->Combo1->findText(aseguradora));
        p->Combo1_Click();
        p->setClient(vehiculo.value(1).toInt());
        p->setVehicle(vehiculo.value(0).toInt(), vehiculo.value(1).toInt());
        p->Text1[1]->setText(QStringLiteral("SIN-2008-0417"));
        p->Combo2->setEditText(QStringLiteral("TURISMO"));
        p->Text1[10]->setText(QStringLiteral("POL-55012876"));
        p->Text1[19]->setText(QStringLiteral("ANTONIO"));
        p->Combo3->setEditText(QStringLiteral("FESTIVO/NOCTURNO"));
        p->Combo4->setEditText(QStringLiteral("CARRETERA"));
        p->Check1->setChecked(true);
        p->Text1[20]->setText(QStringLiteral("A-7 KM 580 (MURCIA)"));
        p->Text1[21]->setText(QStringLiteral("TALLER"));
        p->Text1[22]->setText(QStringLiteral("38"));
        p->OpcEntrada1->setText(QStringLiteral("01:30"));
        p->Text1[23]->setText(QStringLiteral("2"));
        p->Text2->setPlainText(QStringLiteral("VEHÍCULO SIN ARRANQUE EN EL ARCÉN. SE AVISA AL PROPIETARIO A LAS 02:15."));
        p->GenerarLineas();
    });
    const QStringList nombres = {QStringLiteral("gruas-parte-vehiculo"), QStringLiteral("gruas-parte-servicio"),
                                 QStringLiteral("gruas-parte-notas")};
    for (int i = 0; i < 3; ++i) {
        p->SSTab1->setCurrentIndex(i);
        guardar(p, nombres.at(i));
    }
    // Closed unsaved: its lines go.
    p->Unload();
    numbering::setToday(QDate());
    OpcEntrada::setToday(QDate());
}
