// A record window's navigation and search buttons in one line.
#pragma once

#include "recordeditor.h"

#include <QPushButton>

namespace recordwindow {

// The navigation buttons KewlButtons1 (0 first, 1 previous, 2 next, 3 last) and the search button `search`, given to
// the record's editor (usable as its state allows) and connected to the window's handlers, each run as one user
// action: KewlButtons1_Click(index) and `searchClick`.
template <class W>
void navigationAndSearch(W &window, RecordEditor &editor, QPushButton *search, void (W::*searchClick)())
{
    editor.setNavigation(window.KewlButtons1, search);
    window.KewlButtons1.connect(&QPushButton::clicked, &window, [v = &window](int i) { v->KewlButtons1_Click(i); });
    QObject::connect(search, &QPushButton::clicked, &window, window.handler([v = &window, searchClick] { (v->*searchClick)(); }));
}

}  // namespace recordwindow
