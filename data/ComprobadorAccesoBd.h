#pragma once

#include "data/CopiaSeguridad.h"

// Whether a restored diary table opens: with the table passwords the data
// layer holds (the fixed ones and the current access password's) or with the
// candidate typed for the archive.
class TComprobadorAccesoBd : public TComprobadorAcceso {
public:
    bool Abre_BdPpal(const QString &carpeta, const QByteArray &candidata) override;
};
