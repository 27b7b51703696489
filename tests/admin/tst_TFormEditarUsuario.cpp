/*
 * Tests the user editor's rules: the summary text of a set of rights, how choosing a profile fills
 * the boxes and how a change by hand undoes it, and how the administrator box takes every right.
 * It also covers the checks run on OK in add mode and in edit mode. Each case builds the form
 * directly and reads its result through Usuario() and Comprobar().
 */
#include "admin/TFormEditarUsuario.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

// The user window's rules: rights text, profile and boxes, checks on OK.
class tst_TFormEditarUsuario : public QObject {
    Q_OBJECT

private slots:
    void texto_derechos_data();
    void texto_derechos();
    void perfil_y_casillas();
    void comprobaciones_al_aceptar();
};

void tst_TFormEditarUsuario::texto_derechos_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QString>("texto");
    // Administrator alone overrides everything, and all five rights read as all granted. Otherwise
    // "Read" is followed by each right held in a fixed order, joined by hyphens; no rights give
    // plain "Read".
    QTest::newRow("admin solo") << QStringList{"fAdmin"} << "Administrator (all rights granted)";
    QTest::newRow("todos") << QStringList{"fCrear", "fModificar", "fEliminar", "fBdsAux", "fImprimir"} << "All rights granted";
    QTest::newRow("crear y eliminar") << QStringList{"fCrear", "fEliminar"} << "Read-Create-Delete";
    QTest::newRow("nada") << QStringList{} << "Read";
    QTest::newRow("sin imprimir") << QStringList{"fCrear", "fModificar", "fEliminar", "fBdsAux"}
                                  << "Read-Create-Modify-Delete-Aux. DBs.";
}

void tst_TFormEditarUsuario::texto_derechos()
{
    QFETCH(QStringList, flags);
    QFETCH(QString, texto);
    // Flags that are absent from the object count as not granted.
    QJsonObject u;
    for (const QString &f : flags)
        u.insert(f, true);
    QCOMPARE(TFormEditarUsuario::Texto_Derechos(u), texto);
}

void tst_TFormEditarUsuario::perfil_y_casillas()
{
    // One profile, with id 7, grants create, modify and auxiliary databases. Index 0 of the combo
    // is the no-profile entry, so this profile is at index 1.
    const QList<QJsonObject> perfiles{{{"IdRegistro", 7}, {"sPerfil", "Editor"}, {"fCrear", true}, {"fModificar", true},
                                       {"fBdsAux", true}}};
    TFormEditarUsuario f(TFormEditarUsuario::Modo::Anadir, {}, perfiles);
    // In add mode, with nothing typed yet, OK is disabled.
    QVERIFY(!f.OkButton->isEnabled());
    f.PerfilCombo->setCurrentIndex(1);
    QVERIFY(f.CrearCheck->isChecked() && f.ModificarCheck->isChecked() && f.BdsAuxCheck->isChecked());
    QVERIFY(f.BdsAuxCheck->isEnabled());
    // The chosen profile's IdRegistro goes out as pPrivilegios.
    QCOMPARE(f.Usuario().value("pPrivilegios").toInt(), 7);

    // A box changed by hand clears the profile; auxiliary databases need create and modify.
    f.ModificarCheck->setChecked(false);
    QCOMPARE(f.PerfilCombo->currentIndex(), 0);
    // Without modify, the auxiliary-databases box is disabled, and the outgoing user has that flag
    // false.
    QVERIFY(!f.BdsAuxCheck->isEnabled());
    QVERIFY(!f.Usuario().value("fBdsAux").toBool());

    // The administrator holds every right, import and export included.
    f.AdminCheck->setChecked(true);
    // While administrator is checked, the individual right boxes are disabled.
    QVERIFY(!f.CrearCheck->isEnabled());
    const QJsonObject u = f.Usuario();
    // Import and export are granted too, although no box for them appears in these checks.
    for (const char *flag : {"fCrear", "fModificar", "fEliminar", "fBdsAux", "fImprimir", "fImportar", "fExportar"})
        QVERIFY2(u.value(QLatin1String(flag)).toBool(), flag);
    f.AdminCheck->setChecked(false);
    // Unchecking administrator drops import again, since no box had set it.
    QVERIFY(!f.Usuario().value("fImportar").toBool());

    // KQ_CAPTURA_USUARIO names a file for a screenshot of the editor.
    if (const QString captura = qEnvironmentVariable("KQ_CAPTURA_USUARIO"); !captura.isEmpty()) {
        f.UsuarioEdit->setText(QStringLiteral("Lola"));
        f.PasswordEdit->setText(QStringLiteral("secreta"));
        f.NombreEdit->setText(QStringLiteral("Lola Martín"));
        f.NotasEdit->setPlainText(QStringLiteral("Front desk, mornings."));
        f.PerfilCombo->setCurrentIndex(1);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.grab().save(captura));
    }
}

void tst_TFormEditarUsuario::comprobaciones_al_aceptar()
{
    TFormEditarUsuario f(TFormEditarUsuario::Modo::Anadir, {}, {});
    QTest::keyClicks(f.UsuarioEdit, "Ana");
    QTest::keyClicks(f.NombreEdit, "Ana Ruiz");
    QTest::keyClicks(f.PasswordEdit, "abc");
    // OK becomes enabled once user, name and password all have text, yet a 3-character password
    // still fails Comprobar.
    QVERIFY(f.OkButton->isEnabled());
    QCOMPARE(f.Comprobar(), QStringLiteral("The password must have at least 4 characters"));
    // keyClicks appends to the text, which makes the password 4 characters long.
    QTest::keyClicks(f.PasswordEdit, "d");
    QCOMPARE(f.Comprobar(), QString());

    // Checking the IP box enables the address edit, and from then on Comprobar checks the address.
    f.IpCheck->setChecked(true);
    QVERIFY(f.IpEdit->isEnabled());
    f.IpEdit->setText("192.168.300.1");
    // An octet over 255 makes Comprobar return a message starting with the text tested here.
    QVERIFY(f.Comprobar().startsWith("If you want this user"));
    f.IpEdit->setText("192.168.1.20");
    QCOMPARE(f.Comprobar(), QString());
    // The accepted address goes out padded to three digits per octet.
    QCOMPARE(f.Usuario().value("sIpConexion").toString(), QStringLiteral("192.168.001.020"));
    // In add mode the typed password is part of the outgoing user.
    QCOMPARE(f.Usuario().value("password").toString(), QStringLiteral("abcd"));

    // Editing keeps the name and does not need a new password.
    TFormEditarUsuario e(TFormEditarUsuario::Modo::Editar, {{"sUsuario", "Ana"}, {"sNombreCompleto", "Ana Ruiz"}}, {});
    QVERIFY(!e.UsuarioEdit->isEnabled());
    QVERIFY(e.OkButton->isEnabled());
    QCOMPARE(e.Comprobar(), QString());
    QVERIFY(!e.Usuario().contains("password"));
}

QTEST_MAIN(tst_TFormEditarUsuario)
#include "tst_TFormEditarUsuario.moc"
