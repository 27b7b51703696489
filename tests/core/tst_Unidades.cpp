/*
 * Checks how storage is classified into drive types. Tipo_Unidad_Dispositivo gets a filesystem
 * type, a block device name and the fake block-class folder built in initTestCase, so the
 * removable and bus cases are judged from these files and not from the real system. Tipo_Unidad is
 * then run on real paths.
 */
#include "core/Unidades.h"
#include "tests/FicherosPrueba.h"

#include <QtTest>

// A small sysfs: a SATA disk, a USB disk the kernel calls fixed, a card reader
// marked removable; /sys/class/block holds links into /sys/devices.
class TstUnidades : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        const QString dispositivos = dir_.path() + "/devices";
        const QString sata = dispositivos + "/pci0000:00/ata1/host0/block/sda";
        const QString usb = dispositivos + "/pci0000:00/usb2/2-1/host6/block/sdb";
        const QString lector = dispositivos + "/platform/mmc0/block/mmcblk0";
        Escribir(sata + "/removable", "0\n");
        // Partitions sit inside their disk's folder with only a partition file; the removable flag
        // exists only at disk level.
        Escribir(sata + "/sda1/partition", "1\n");
        Escribir(usb + "/removable", "0\n");
        Escribir(usb + "/sdb1/partition", "1\n");
        Escribir(lector + "/removable", "1\n");
        bloques_ = dir_.path() + "/class/block";
        QVERIFY(QDir().mkpath(bloques_));
        QVERIFY(QFile::link(sata, bloques_ + "/sda"));
        QVERIFY(QFile::link(sata + "/sda1", bloques_ + "/sda1"));
        // Only the USB disk's partition is linked; it is expected to be removable although its
        // disk's flag reads 0, and the only difference from sda1 is the usb node in its resolved
        // path.
        QVERIFY(QFile::link(usb + "/sdb1", bloques_ + "/sdb1"));
        QVERIFY(QFile::link(lector, bloques_ + "/mmcblk0"));
    }

    void clasificar_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("dispositivo");
        QTest::addColumn<TTipoUnidad>("esperado");
        QTest::newRow("sata partition") << "ext4" << "sda1" << TTipoUnidad::Fija;
        QTest::newRow("sata whole disk") << "ext4" << "sda" << TTipoUnidad::Fija;
        QTest::newRow("usb disk reported fixed") << "vfat" << "sdb1" << TTipoUnidad::Extraible;
        QTest::newRow("card marked removable") << "exfat" << "mmcblk0" << TTipoUnidad::Extraible;
        // A device with no entry under the block folder is treated as fixed, as is a local
        // filesystem with no device.
        QTest::newRow("unknown device") << "ext4" << "zz9" << TTipoUnidad::Fija;
        QTest::newRow("no block device") << "overlay" << "" << TTipoUnidad::Fija;
        QTest::newRow("network share") << "cifs" << "" << TTipoUnidad::Remota;
        // Filesystem types are matched without regard to case.
        QTest::newRow("nfs4") << "NFS4" << "" << TTipoUnidad::Remota;
        QTest::newRow("optical") << "iso9660" << "sr0" << TTipoUnidad::CdRom;
        QTest::newRow("memory") << "tmpfs" << "" << TTipoUnidad::RamDisk;
        QTest::newRow("nothing known") << "" << "" << TTipoUnidad::Desconocida;
    }
    void clasificar()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, dispositivo);
        QTEST(Tipo_Unidad_Dispositivo(tipo, dispositivo, bloques_), "esperado");
    }

    void rutasReales()
    {
        QCOMPARE(Tipo_Unidad(""), TTipoUnidad::Desconocida);
        QVERIFY(Tipo_Unidad(dir_.path()) != TTipoUnidad::Desconocida);
        // A path that does not exist yet is judged by the storage of its nearest existing folder.
        QCOMPARE(Tipo_Unidad(dir_.path() + "/falta/mas"), Tipo_Unidad(dir_.path()));
    }

private:
    QTemporaryDir dir_;
    QString bloques_;
};

QTEST_GUILESS_MAIN(TstUnidades)
#include "tst_Unidades.moc"
