/*
 * Lists the edit boxes and icon-only buttons in a window that a screen reader would reach without
 * a name. Labels' buddies are gathered first. A box then counts as named by its own accessible
 * name, a buddy label, or any named or labelled ancestor below the window.
 * cajasSinNombreEnPestanas repeats the check with each tab page shown in turn.
 */
#include "accesibilidad.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTabWidget>

QStringList cajasSinNombre(QWidget *ventana, ControlesContados contados)
{
    QSet<const QWidget *> conEtiqueta;
    for (QLabel *l : ventana->findChildren<QLabel *>())
        if (l->buddy())
            conEtiqueta.insert(l->buddy());
    QStringList faltan;
    const auto nombrado = [&](QWidget *w) {
        if (!w->accessibleName().isEmpty() || conEtiqueta.contains(w))
            return true;
        // A box inside a composite control is named by the control.
        for (QWidget *p = w->parentWidget(); p && p != ventana; p = p->parentWidget())
            if (!p->accessibleName().isEmpty() || conEtiqueta.contains(p))
                return true;
        return false;
    };
    for (QWidget *w : ventana->findChildren<QWidget *>()) {
        // Visibles skips boxes on tab pages not shown; NoOcultos skips only widgets hidden
        // themselves.
        if (contados == ControlesContados::Visibles ? !w->isVisibleTo(ventana) : w->isHidden())
            continue;
        const bool caja = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
            || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QPlainTextEdit *>(w);
        // The editor inside an editable combo box or spin box belongs to it.
        if (caja && qobject_cast<QLineEdit *>(w)
            && (qobject_cast<QComboBox *>(w->parentWidget()) || qobject_cast<QAbstractSpinBox *>(w->parentWidget())))
            continue;
        if (caja && !nombrado(w))
            faltan << QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
        // A button's caption names it, so only captionless buttons need an accessible name.
        if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->text().isEmpty() && !nombrado(w))
            faltan << QStringLiteral("button %1").arg(w->objectName());
    }
    return faltan;
}

QStringList cajasSinNombreEnPestanas(QWidget *ventana)
{
    QStringList faltan = cajasSinNombre(ventana);
    for (QTabWidget *pestanas : ventana->findChildren<QTabWidget *>()) {
        const int antes = pestanas->currentIndex();
        for (int t = 0; t < pestanas->count(); ++t) {
            // Showing page t makes its boxes visible to the window, so the default check counts
            // them.
            pestanas->setCurrentIndex(t);
            faltan += cajasSinNombre(ventana);
        }
        // Restores the page shown, leaving the window as found.
        pestanas->setCurrentIndex(antes);
    }
    // Boxes outside the tab control are reported once per pass, so duplicates go.
    faltan.removeDuplicates();
    return faltan;
}
