// The program's style: the platform's own, but for the pictures it would read from files while the main window
// is made.
#pragma once

#include <QProxyStyle>

class ProgramStyle : public QProxyStyle {
public:
    // The arrows of a bar too narrow for its entries are drawn (icons.h): the style's own are pictures read from
    // files, and the first picture read looks for every reader of pictures the system has (a dozen milliseconds
    // of the start-up, for a button that a maximized main window never shows).
    QIcon standardIcon(StandardPixmap picture, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
