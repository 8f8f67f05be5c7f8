// Two workstations on one file making tow-truck reports through the real windows: this program and a second copy of it
// (otropuesto.h), taking turns and at once, and the second copy killed at random moments while it saves.
#include "gruasfixture.h"
#include "otraconexion.h"
#include "otropuesto.h"
#include "testmain.h"

#include <QApplication>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <sqlite3.h>

using modal::Prompt;

namespace {

// A report as a person fills it on a workstation: the insurer, a service, the tariff's lines and a line typed with the
// report's mark, which is also its reference. Everything but the save.
void rellenar(PartesGrua *p, const QString &marca, const QString &salida)
{
    const int i = p->Combo1->findText(QStringLiteral("ALLIANZ"));
    p->Combo1->setCurrentIndex(i);
    emit p->Combo1->activated(i);
    p->Text1[1]->setText(marca);
    p->Combo2->setEditText(QStringLiteral("TURISMO"));
    p->Combo3->setEditText(QStringLiteral("LABORABLE"));
    p->Combo4->setEditText(salida);
    p->Text1[22]->setText(QStringLiteral("32"));
    p->Text1[23]->clear();
    p->KewlButtons2->click();
    p->Text1[3]->setText(QStringLiteral("1"));
    p->Text1[4]->setText(marca);
    p->Text1[5]->setText(QStringLiteral("1"));
    p->KewlButtons4->click();
}

// One whole report from "Nuevo Parte" to "Guardar e imprimir": the number stored, or "" when the save was refused
// (the window is then closed unsaved).
QString hacerParte(Menu *menu, const QString &marca, const QString &salida)
{
    // The windows closed by the last report go first (no event loop runs between reports).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    menu->findChild<QAction *>(QStringLiteral("Nuevo Parte"))->trigger();
    PartesGrua *p = form<PartesGrua>();
    rellenar(p, marca, salida);
    p->KewlButtons1->click();
    if (!p->isLoaded())
        return p->Text1[0]->text();
    p->Command6->click();
    return QString();
}

// What each workstation's reports hold besides their typed line: this workstation makes urban services, the other road
// ones.
const QString Aqui = QStringLiteral("URBANA");
const QString Alli = QStringLiteral("CARRETERA");
QStringList lineasDe(const QString &marca)
{
    QStringList l = marca.startsWith(QLatin1String("HIJO"))
                        ? QStringList{"SALIDA CARRETERA DIA LABORABLE TURISMO|1|80|80",
                                      "KM. EXTRA CARRETERA DIA LABORABLE TURISMO|12|1,1|13,2"}
                        : QStringList{"SALIDA URBANA DIA LABORABLE TURISMO|1|40|40"};
    return l << marca + QStringLiteral("|1|1|1");
}

// The report number of a preview's selection formula ("...|{Partes.NParte}='PG04/0003'").
QString numeroDeVista(const QString &vista)
{
    const auto m = QRegularExpression(QStringLiteral("\\{Partes\\.NParte\\}='((?:[^']|'')*)'")).match(vista);
    return m.hasMatch() ? m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")) : QString();
}

// The file as another program sees it, on a connection of its own.
using Fichero = OtraConexion;

GruasFixture &otroPuesto()
{
    static GruasFixture f;
    return f;
}

}  // namespace

class TestPuestosGrua : public QObject {
    Q_OBJECT
    GruasFixture f;

    std::unique_ptr<otropuesto::Puesto> otro() { return f.arrancarPuesto(QStringLiteral("parte")); }

    // Every report in the file holds exactly its own lines, and no line stands without its report.
    void cadaParteConSusLineas()
    {
        for (const QVariantList &r : f.db()->rows(QStringLiteral("select NParte, Referencia from Partes order by Id")))
            QCOMPARE(f.lineas(r.value(0).toString()), lineasDe(r.value(1).toString()));
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from LineasPartes where NParte not in (select NParte from Partes)")), 0);
    }

private slots:
    void init()
    {
        f.iniciar();
        f.aseguradora();
    }
    void cleanup() { f.terminar(); }

    // This workstation opens its report, the other stores one meanwhile: the proposal moves on, with this workstation's
    // lines only. Then the other way round.
    void desksTakingTurns()
    {
        auto alli = otro();
        ScriptedModal script;
        f.menu->findChild<QAction *>(QStringLiteral("Nuevo Parte"))->trigger();
        PartesGrua *p = form<PartesGrua>();
        QCOMPARE(p->Text1[0]->text(), QStringLiteral("PG04/0001"));
        rellenar(p, QStringLiteral("PADRE 1"), Aqui);
        alli->pedir(1);
        QVERIFY2(alli->esperar(1), qPrintable(alli->salidaDeError()));
        QCOMPARE(alli->hechos(), QStringList{"PG04/0001"});
        QStringList vista;
        script.answerWith([&](const Prompt &pr) {
            vista << pr.detail << p->Text1[0]->text();
            return modal::Answer{modal::Ok, QString()};
        });
        p->KewlButtons1->click();
        QVERIFY(!p->isLoaded());
        QCOMPARE(vista, (QStringList{"{Partes.NParte}='PG04/0002'", "PG04/0002"}));

        script.expect(GruasFixture::esInforme, modal::Ok, "this desk's report");
        QCOMPARE(hacerParte(f.menu, QStringLiteral("PADRE 2"), Aqui), QStringLiteral("PG04/0003"));
        alli->pedir(1);
        QVERIFY2(alli->esperar(2), qPrintable(alli->salidaDeError()));
        alli->terminar();
        QCOMPARE(alli->hechos(), (QStringList{"PG04/0001", "PG04/0004"}));
        QCOMPARE(alli->avisos(), QStringList());
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Partes")), 4);
        cadaParteConSusLineas();
        script.verifyDone();
    }

    // Both workstations make reports at the same time: every attempt is stored or refused in Spanish, all numbers are
    // distinct, every report holds its own lines, and every report previewed is in the file.
    void desksAtOnce()
    {
        const int n = 10;
        auto alli = otro();
        alli->pedir(n);
        ScriptedModal script;
        for (int i = 0; i < 3 * n; ++i)
            script.answerWith([](const Prompt &) { return modal::Answer{modal::Ok, QString()}; });
        QStringList aqui;
        for (int i = 1; i <= n; ++i)
            aqui << hacerParte(f.menu, QStringLiteral("PADRE %1").arg(i), Aqui);
        QVERIFY2(alli->esperar(n), qPrintable(alli->salidaDeError()));
        alli->terminar();
        const QList<Prompt> mostrados = script.shown();
        script.clear();

        QStringList guardados, vistos, rechazos;
        for (const Prompt &pr : mostrados) {
            if (GruasFixture::esInforme(pr))
                vistos << numeroDeVista(pr.detail);
            else if (pr.icon == modal::Critical)
                rechazos << pr.text;
        }
        for (const QString &v : alli->vistos())
            vistos << numeroDeVista(v);
        for (const QString &h : aqui + alli->hechos())
            if (!h.isEmpty())
                guardados << h;
        rechazos << alli->avisos();
        const qsizetype fallidos = 2 * n - guardados.size();
        QCOMPARE(rechazos.size(), fallidos);
        for (const QString &r : rechazos)
            QVERIFY2(r.contains(QStringLiteral("base de datos")) && r.contains(QStringLiteral("No se ha guardado")), qPrintable(r));
        QCOMPARE(QSet<QString>(guardados.cbegin(), guardados.cend()).size(), guardados.size());
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Partes")), int(guardados.size()));
        for (const QString &v : vistos)
            QVERIFY2(guardados.contains(v), qPrintable(v));
        QCOMPARE(vistos.size(), guardados.size());
        cadaParteConSusLineas();
    }

    // The other workstation is killed at random moments while it makes reports: after each kill the file is whole, no
    // line stands without its report, every report holds all its lines, and every report previewed is in it.
    void killedWhileSaving()
    {
        const QString ruta = f.programa->databasePath();
        QRandomGenerator azar(1207);
        qsizetype hechos = 0;
        for (int vez = 0; vez < 14; ++vez) {
            auto alli = otro();
            alli->pedir(0);
            if (vez % 3 == 2)
                alli->esperar(1, 20000);
            QThread::msleep(azar.bounded(5, 400));
            alli->matar();
            hechos += alli->hechos().size();
            Fichero fichero(ruta);
            QCOMPARE(fichero.texto(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
            QCOMPARE(fichero.texto(QStringLiteral("select count(*) from LineasPartes where NParte not in (select NParte from Partes)")),
                     QStringLiteral("0"));
            QCOMPARE(fichero.texto(QStringLiteral("select count(*) from Partes where (select count(*) from LineasPartes "
                                                  "where LineasPartes.NParte = Partes.NParte) <> 3")),
                     QStringLiteral("0"));
            for (const QString &v : alli->vistos()) {
                const QString numero = numeroDeVista(v);
                QVERIFY2(fichero.texto(QStringLiteral("select count(*) from Partes where NParte = ?"), numero) == QStringLiteral("1"),
                         qPrintable(v));
            }
        }
        QVERIFY(hechos > 0);
        cadaParteConSusLineas();
    }
};

TALLER_TEST_MAIN_FUNCTION(argc, argv)
{
    otropuesto::registrar(QStringLiteral("parte"),
                          {[](const QString &carpeta, const QString &ruta) { otroPuesto().iniciarPuesto(carpeta, ruta); },
                           [] {
                               static int n = 0;
                               return hacerParte(otroPuesto().menu, QStringLiteral("HIJO %1").arg(++n), Alli);
                           }});
    if (const int codigo = otropuesto::ejecutarSiEsPuesto(argc, argv); codigo >= 0)
        return codigo;
    QApplication app(argc, argv);
    TestPuestosGrua test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_puestosgrua.moc"
