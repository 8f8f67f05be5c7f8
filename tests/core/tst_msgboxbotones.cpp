/*
 * Checks MsgBoxBotones, which asks a question with optional renamed buttons, a title and two icon
 * files, and returns the code of the button pressed. Most cases install a ScriptedModal, which
 * records each prompt as a modal::Prompt and hands back a queued answer. Those cases check what
 * reaches the box: the text, the button set, the icon, the title, the per-button captions and the
 * icon paths in extra. The last two cases install no handler, so the real QMessageBox opens; a
 * zero-delay timer presses one of its buttons once the box's own event loop is running.
 */
#include "msgboxbotones.h"
#include "scriptedmodal.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QString pregunta = QStringLiteral(
    "¿Desea facturar todas las facturas pendientes para este cliente o seleccionarlas manualmente?");
// Seven entries, one per button code, empty where the standard caption stays. The real-box case
// below clicks "Todas" and gets Yes back, so the sixth entry renames Yes and the seventh renames
// No.
const QStringList todasSeleccionar{QString(), QString(), QString(), QString(), QString(), QStringLiteral("Todas"),
                                   QStringLiteral("Seleccionar")};

}  // namespace

class TestMsgBoxBotones : public QObject {
    Q_OBJECT

private slots:
    void relabelledQuestionReturnsTheButtonsCode_data()
    {
        QTest::addColumn<int>("pressed");
        QTest::newRow("Todas") << int(modal::Yes);
        QTest::newRow("Seleccionar") << int(modal::No);
    }
    // The scripted answer must come straight back as the result. An empty title must become the
    // application's title, and with no icon files extra stays empty.
    void relabelledQuestionReturnsTheButtonsCode()
    {
        QFETCH(int, pressed);
        ScriptedModal script;
        script.answer(pressed);
        QCOMPARE(MsgBoxBotones(pregunta, modal::YesNo, QString(), QString(), QString(), todasSeleccionar), pressed);
        QCOMPARE(script.count(), 1);
        const modal::Prompt p = script.shown().constFirst();
        QCOMPARE(p.kind, modal::Prompt::Custom);
        QCOMPARE(p.text, pregunta);
        QCOMPARE(p.buttons, int(modal::YesNo));
        QCOMPARE(p.icon, int(modal::NoIcon));
        QCOMPARE(p.title, modal::applicationTitle());
        QCOMPARE(p.buttonTexts, todasSeleccionar);
        QVERIFY(p.extra.isEmpty());
    }

    void styleSplitsIntoButtonsAndIcon()
    {
        ScriptedModal script;
        script.answer(modal::Retry);
        // The style packs the button set and the icon into one number, and the box must receive
        // them apart, with the added 256 in neither field. A title that is given is kept as it is.
        QCOMPARE(MsgBoxBotones(QStringLiteral("?"), int(modal::RetryCancel) + modal::Exclamation + 256,
                               QStringLiteral("Título"), QString(), QString(), {QString(), QStringLiteral("Salir")}),
                 int(modal::Retry));
        const modal::Prompt p = script.shown().constFirst();
        QCOMPARE(p.buttons, int(modal::RetryCancel));
        QCOMPARE(p.icon, int(modal::Exclamation));
        QCOMPARE(p.title, QStringLiteral("Título"));
        // Always one entry per button code, "" where the standard caption stays.
        QCOMPARE(p.buttonTexts, (QStringList{QString(), QStringLiteral("Salir"), QString(), QString(), QString(),
                                             QString(), QString()}));
    }

    void iconFilesReachTheBoxOnlyWhenTheyLoad_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("icon files") << true;
        QTest::newRow("missing files") << false;
    }
    // The "missing files" row passes paths inside the temporary directory that were never written.
    // Such paths must not reach extra, while the Information icon goes through either way.
    void iconFilesReachTheBoxOnlyWhenTheyLoad()
    {
        QFETCH(bool, exists);
        QTemporaryDir dir;
        const QString ventana = dir.filePath(QStringLiteral("ventana.png"));
        const QString mensaje = dir.filePath(QStringLiteral("mensaje.png"));
        if (exists) {
            QImage image(32, 32, QImage::Format_ARGB32);
            image.fill(Qt::red);
            QVERIFY(image.save(ventana));
            QVERIFY(image.save(mensaje));
        }
        ScriptedModal script;
        script.answer(modal::Ok);
        MsgBoxBotones(QStringLiteral("Hola"), int(modal::OkOnly) + modal::Information, QString(), ventana, mensaje, {});
        const modal::Prompt p = script.shown().constFirst();
        QCOMPARE(p.extra.value(QStringLiteral("iconoVentana")).toString(), exists ? ventana : QString());
        QCOMPARE(p.extra.value(QStringLiteral("iconoMensaje")).toString(), exists ? mensaje : QString());
        QCOMPARE(p.icon, int(modal::Information));
    }

    // Without a script the real message box shows the new captions; a caption for a button the box does not
    // have (Abort in a Yes/No box) changes nothing.
    void realBoxShowsTheCaptions()
    {
        // A handler still installed from an earlier case would answer in place of the real box, so
        // the case insists there is none.
        QVERIFY(!modal::handler());
        QStringList captions;
        QString title;
        // The zero-delay timer fires only after the modal box has started its event loop. If the
        // active modal widget is not a message box, it returns without clicking.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            // The first button is the fallback; it is replaced by the one captioned "Todas" while
            // every caption is collected.
            QAbstractButton *todas = box->buttons().value(0);
            for (QAbstractButton *b : box->buttons()) {
                captions << b->text();
                if (b->text() == QLatin1String("Todas"))
                    todas = b;
            }
            todas->click();
        });
        QStringList texts = todasSeleccionar;
        texts[2] = QStringLiteral("Anular ahora");
        QCOMPARE(MsgBoxBotones(pregunta, modal::YesNo, QString(), QString(), QString(), texts), int(modal::Yes));
        // Sorting makes the comparison independent of the order in which the box lays out its
        // buttons. Only the two renamed buttons appear, and the Abort caption in texts[2] adds
        // nothing.
        captions.sort();
        QCOMPARE(captions, (QStringList{QStringLiteral("Seleccionar"), QStringLiteral("Todas")}));
        QCOMPARE(title, modal::applicationTitle());
    }

    // The real box shows the icon files it is given: the message's picture and the window's icon.
    void realBoxShowsTheIconFiles()
    {
        QVERIFY(!modal::handler());
        QTemporaryDir dir;
        const QString ventana = dir.filePath(QStringLiteral("ventana.png"));
        const QString mensaje = dir.filePath(QStringLiteral("mensaje.png"));
        // The window icon is green and 16×16, the message picture red and 32×32, so each check can
        // tell which file ended up where.
        QImage verde(16, 16, QImage::Format_ARGB32);
        verde.fill(Qt::green);
        QVERIFY(verde.save(ventana));
        QImage rojo(32, 32, QImage::Format_ARGB32);
        rojo.fill(Qt::red);
        QVERIFY(rojo.save(mensaje));
        QImage mostrado, icono;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            mostrado = box->iconPixmap().toImage();
            icono = box->windowIcon().pixmap(16, 16).toImage();
            box->buttons().value(0)->click();
        });
        MsgBoxBotones(QStringLiteral("Hola"), int(modal::OkOnly) + modal::Information, QString(), ventana, mensaje, {});
        QVERIFY(!mostrado.isNull());
        // The message picture is sampled at its centre, and the icon is taken as a 16×16 pixmap
        // and sampled at (8, 8), so a scaled copy still shows its colour.
        QCOMPARE(QColor(mostrado.pixel(mostrado.width() / 2, mostrado.height() / 2)), QColor(Qt::red));
        QVERIFY(!icono.isNull());
        QCOMPARE(QColor(icono.pixel(8, 8)), QColor(Qt::green));
    }
};

TALLER_TEST_MAIN(TestMsgBoxBotones)
#include "tst_msgboxbotones.moc"
