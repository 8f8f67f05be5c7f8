// A record window's navigation and search buttons in one line.
#pragma once

#include "recordeditor.h"

#include <QPushButton>

namespace ficha {

// The navigation buttons KewlButtons1 (0 first, 1 previous, 2 next, 3 last) and the search button `buscar`, given to
// the record's editor (usable as its state allows) and connected to the window's handlers, each run as one user
// action: KewlButtons1_Click(index) and `buscarClick`.
template <class W>
void navegacionYBusqueda(W &ventana, RecordEditor &editor, QPushButton *buscar, void (W::*buscarClick)())
{
    editor.setNavigation(ventana.KewlButtons1, buscar);
    ventana.KewlButtons1.connect(&QPushButton::clicked, &ventana, [v = &ventana](int i) { v->KewlButtons1_Click(i); });
    QObject::connect(buscar, &QPushButton::clicked, &ventana, ventana.handler([v = &ventana, buscarClick] { (v->*buscarClick)(); }));
}

}  // namespace ficha
