#pragma once

#include "widgets/tFormBase.h"

// The about box: the program's icon, name, version and release date; one
// modal showing per instance.
class TFormAcercade : public tFormBase {
    Q_OBJECT

public:
    explicit TFormAcercade(QWidget *owner = nullptr);
};
