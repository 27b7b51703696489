#pragma once

#include <QDialog>

// The about box: program name, version and release date.
class TFormAcercade : public QDialog {
    Q_OBJECT

public:
    explicit TFormAcercade(QWidget *owner = nullptr);
};
