#pragma once

#include <QByteArrayView>
#include <QString>

// One fuzz input through the archive reader, shared by the libFuzzer harness
// and the test that replays its regressions. The input is an archive followed
// by its continuation volumes, each after a "KQVOL" mark. ReadInfo, the
// listing and a restore read it; a volume is put in place only when the
// reader asks for its disk, and a disk the input does not hold is refused.
// Works under `base`; false when anything was written outside the target
// folder there.
bool Probar_Entrada_Backup(QByteArrayView datos, const QString &base);
