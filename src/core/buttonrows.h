// A row of buttons that wraps: the buttons are laid out left to right and go on to a further row when the
// width runs out, so that every button shows whole however narrow the window. Separators keep their place
// between groups. Its height follows its width (it asks its parent to lay it out again as it narrows).
#pragma once

#include <QList>
#include <QWidget>

class ButtonRows : public QWidget {
    Q_OBJECT
public:
    explicit ButtonRows(QWidget *parent = nullptr);

    // Adds a control (a button) after the last one.
    void addWidget(QWidget *control);
    // Adds a thin vertical line between two groups.
    void addSeparator();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Places the controls for a width; returns the height they need. Moves them only when place is true.
    int layOut(int width, bool place) const;
    QList<QWidget *> m_controls;
    int m_spacing = 2;
    int m_previousHeight = -1;
};
