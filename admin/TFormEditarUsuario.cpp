/*
 * Dialog that edits one network-user row, held as a JSON object, in add, edit or delete mode.
 * Poner_Usuario fills the controls from the row. Choosing a profile copies its rights into the six
 * boxes, and a box changed by hand resets the profile to none; the cargando_ flag stops these two
 * handlers from triggering each other. User edits set modificado_ and call Actualizar_Controles,
 * which enables the boxes and OK. Usuario builds the row to store from the original plus the
 * controls, and Comprobar is checked on OK.
 */
#include "admin/TFormEditarUsuario.h"

#include "core/Ip.h"
#include "widgets/Avisos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Field name and caption of one rights box; Casillas and Flags follow the same order as the six
// rights box members.
struct Casilla {
    const char *campo;
    const char *texto;
};
constexpr Casilla Casillas[] = {{"fAdmin", "A&dministrador"},          {"fCrear", "Cr&ear nuevos registros"},
                                {"fModificar", "&Modificar registros"}, {"fEliminar", "E&liminar registros"},
                                {"fBdsAux", "&Bases de datos auxiliares"}, {"fImprimir", "&Imprimir"}};
constexpr const char *Flags[] = {"fAdmin", "fCrear", "fModificar", "fEliminar", "fBdsAux", "fImprimir"};

bool Flag(const QJsonObject &o, const char *campo)
{
    return o.value(QLatin1String(campo)).toBool();
}
} // namespace

QString TFormEditarUsuario::Texto_Derechos(const QJsonObject &u)
{
    if (Flag(u, "fAdmin"))
        return QStringLiteral("Administrator (all rights granted)");
    // With all five ordinary rights set, the list collapses to one phrase.
    if (Flag(u, "fCrear") && Flag(u, "fModificar") && Flag(u, "fEliminar") && Flag(u, "fBdsAux") && Flag(u, "fImprimir"))
        return QStringLiteral("All rights granted");
    QString texto = QStringLiteral("Read");
    // Otherwise each granted right is appended after "Read"; for example fCrear and fImprimir
    // alone give "Read-Create-Print".
    for (const auto &[campo, nombre] : {std::pair{"fCrear", "Create"}, std::pair{"fModificar", "Modify"},
                                        std::pair{"fEliminar", "Delete"}, std::pair{"fBdsAux", "Aux. DBs."},
                                        std::pair{"fImprimir", "Print"}})
        if (Flag(u, campo))
            texto += QLatin1Char('-') + QLatin1String(nombre);
    return texto;
}

TFormEditarUsuario::TFormEditarUsuario(Modo modo, const QJsonObject &usuario, const QList<QJsonObject> &perfiles,
                                       QWidget *parent)
    : QDialog(parent), modo_(modo), original_(usuario), perfiles_(perfiles)
{
    setWindowTitle((modo == Modo::Anadir ? QStringLiteral("Create ") : modo == Modo::Editar ? QStringLiteral("Edit ")
                                                                                            : QStringLiteral("Delete "))
                   + QStringLiteral("User"));
    auto *formulario = new QFormLayout;
    UsuarioEdit = new QLineEdit(this);
    UsuarioEdit->setMaxLength(15);
    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setMaxLength(15);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    MostrarPassword = new QCheckBox(QStringLiteral("Mo&strar la password"), this);
    NombreEdit = new QLineEdit(this);
    NombreEdit->setMaxLength(50);
    NotasEdit = new QPlainTextEdit(this);
    formulario->addRow(QStringLiteral("&Usuario"), UsuarioEdit);
    formulario->addRow(QStringLiteral("&Password"), PasswordEdit);
    formulario->addRow(QString(), MostrarPassword);
    formulario->addRow(QStringLiteral("&Nombre"), NombreEdit);
    formulario->addRow(QStringLiteral("N&otas"), NotasEdit);

    auto *grupo = new QGroupBox(QStringLiteral(" Derechos de acceso del usuario "), this);
    auto *derechos = new QFormLayout(grupo);
    PerfilCombo = new QComboBox(grupo);
    // Item 0 is the empty choice meaning no profile, so item i + 1 stands for perfiles_[i].
    PerfilCombo->addItem(QString());
    for (const QJsonObject &p : perfiles_)
        PerfilCombo->addItem(p.value(QStringLiteral("sPerfil")).toString());
    derechos->addRow(QStringLiteral("Per&fil predefinido"), PerfilCombo);
    QCheckBox **cajas[] = {&AdminCheck, &CrearCheck, &ModificarCheck, &EliminarCheck, &BdsAuxCheck, &ImprimirCheck};
    for (int i = 0; i < 6; ++i) {
        *cajas[i] = new QCheckBox(QLatin1String(Casillas[i].texto), grupo);
        derechos->addRow(*cajas[i]);
        // Connected before Poner_Usuario fills the boxes; the cargando_ flag set there keeps those
        // loads from counting as changes made by hand.
        connect(*cajas[i], &QCheckBox::toggled, this, &TFormEditarUsuario::Cambio_Manual);
    }
    IpCheck = new QCheckBox(QStringLiteral("Cone&xión desde un ordenador determinado"), grupo);
    IpEdit = new QLineEdit(grupo);
    // Each digit position is optional and shows as an underscore while blank.
    IpEdit->setInputMask(QStringLiteral("999.999.999.999;_"));
    derechos->addRow(IpCheck);
    derechos->addRow(IpEdit);

    auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    OkButton = botones->button(QDialogButtonBox::Ok);
    connect(botones, &QDialogButtonBox::accepted, this, &TFormEditarUsuario::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &TFormEditarUsuario::reject);
    auto *principal = new QVBoxLayout(this);
    principal->addLayout(formulario);
    principal->addWidget(grupo);
    principal->addWidget(botones);

    // The row is loaded before the combo, text and IP handlers are connected, so loading it
    // neither picks a profile nor marks the dialog modified.
    Poner_Usuario(usuario);
    connect(MostrarPassword, &QCheckBox::toggled, this, [this](bool ver) {
        PasswordEdit->setEchoMode(ver ? QLineEdit::Normal : QLineEdit::Password);
    });
    connect(PerfilCombo, &QComboBox::currentIndexChanged, this, &TFormEditarUsuario::Elegir_Perfil);
    for (QLineEdit *e : {UsuarioEdit, PasswordEdit, NombreEdit, IpEdit})
        connect(e, &QLineEdit::textEdited, this, [this] {
            modificado_ = true;
            Actualizar_Controles();
        });
    // textChanged also fires on setPlainText, so the flag is raised only outside loading, and once
    // raised it stays raised.
    connect(NotasEdit, &QPlainTextEdit::textChanged, this, [this] { modificado_ = !cargando_ || modificado_; });
    connect(IpCheck, &QCheckBox::toggled, this, [this] {
        modificado_ = true;
        Actualizar_Controles();
    });

    // In delete mode every input, the rights group included, is disabled, leaving the OK and
    // Cancel buttons.
    const bool soloLectura = modo == Modo::Eliminar;
    for (QWidget *w : std::initializer_list<QWidget *>{UsuarioEdit, PasswordEdit, NombreEdit, NotasEdit, grupo})
        w->setEnabled(!soloLectura);
    if (modo == Modo::Editar) {
        // In edit mode the user name cannot change, and the cursor starts in the password.
        UsuarioEdit->setEnabled(false);
        PasswordEdit->setFocus();
    }
    Actualizar_Controles();
}

void TFormEditarUsuario::Poner_Usuario(const QJsonObject &u)
{
    cargando_ = true;
    UsuarioEdit->setText(u.value(QStringLiteral("sUsuario")).toString());
    NombreEdit->setText(u.value(QStringLiteral("sNombreCompleto")).toString());
    NotasEdit->setPlainText(u.value(QStringLiteral("mNotas")).toString());
    QCheckBox *cajas[] = {AdminCheck, CrearCheck, ModificarCheck, EliminarCheck, BdsAuxCheck, ImprimirCheck};
    for (int i = 0; i < 6; ++i)
        cajas[i]->setChecked(Flag(u, Flags[i]));
    IpCheck->setChecked(Flag(u, "fIpConexion"));
    IpEdit->setText(u.value(QStringLiteral("sIpConexion")).toString());
    // A profile id of 0, or none at all, leaves the combo on the empty item.
    const int perfil = u.value(QStringLiteral("pPrivilegios")).toInt();
    for (int i = 0; i < perfiles_.size(); ++i)
        if (perfil > 0 && perfiles_[i].value(QStringLiteral("IdRegistro")).toInt() == perfil)
            PerfilCombo->setCurrentIndex(i + 1);
    cargando_ = false;
}

void TFormEditarUsuario::Elegir_Perfil(int indice)
{
    // Item 0, an index out of range, or a change made while loading leaves the boxes as they are.
    if (cargando_ || indice < 1 || indice > perfiles_.size())
        return;
    // The flag keeps each setChecked below from reaching Cambio_Manual, which would reset the
    // combo to no profile.
    cargando_ = true;
    const QJsonObject &p = perfiles_[indice - 1];
    QCheckBox *cajas[] = {AdminCheck, CrearCheck, ModificarCheck, EliminarCheck, BdsAuxCheck, ImprimirCheck};
    for (int i = 0; i < 6; ++i)
        cajas[i]->setChecked(Flag(p, Flags[i]));
    cargando_ = false;
    modificado_ = true;
    Actualizar_Controles();
}

void TFormEditarUsuario::Cambio_Manual()
{
    if (cargando_)
        return;
    // A box changed by hand leaves the profile.
    cargando_ = true;
    // With cargando_ set, this index change returns early in Elegir_Perfil.
    PerfilCombo->setCurrentIndex(0);
    cargando_ = false;
    modificado_ = true;
    Actualizar_Controles();
}

void TFormEditarUsuario::Actualizar_Controles()
{
    const bool editable = modo_ != Modo::Eliminar;
    const bool admin = AdminCheck->isChecked();
    // An administrator holds every right, so the four ordinary boxes are locked while
    // Administrador is checked.
    for (QCheckBox *c : {CrearCheck, ModificarCheck, EliminarCheck, ImprimirCheck})
        c->setEnabled(editable && !admin);
    // Auxiliary databases need both Create and Modify; with either one unchecked the box is
    // disabled.
    const bool auxPosible = CrearCheck->isChecked() && ModificarCheck->isChecked();
    BdsAuxCheck->setEnabled(editable && !admin && auxPosible);
    IpEdit->setEnabled(editable && IpCheck->isChecked());
    // A password is required only when adding; in edit mode a blank one keeps the stored password.
    const bool hayPassword = !PasswordEdit->text().trimmed().isEmpty() || modo_ != Modo::Anadir;
    // In delete mode OK is always enabled; otherwise it also needs a user name and a full name.
    OkButton->setEnabled(modo_ == Modo::Eliminar
                         || (!UsuarioEdit->text().trimmed().isEmpty() && !NombreEdit->text().trimmed().isEmpty() && hayPassword));
}

QJsonObject TFormEditarUsuario::Usuario() const
{
    // Starting from the original row carries over every column the dialog does not show.
    QJsonObject u = original_;
    u.insert(QStringLiteral("sUsuario"), UsuarioEdit->text().trimmed());
    u.insert(QStringLiteral("sNombreCompleto"), NombreEdit->text().trimmed());
    u.insert(QStringLiteral("mNotas"), NotasEdit->toPlainText());
    const bool admin = AdminCheck->isChecked();
    const QCheckBox *cajas[] = {AdminCheck, CrearCheck, ModificarCheck, EliminarCheck, BdsAuxCheck, ImprimirCheck};
    for (int i = 0; i < 6; ++i)
        u.insert(QLatin1String(Flags[i]), admin || cajas[i]->isChecked());
    // A disabled auxiliary-database box can still be checked, so the flag is cleared here unless
    // the user is an administrator or both Create and Modify are set.
    if (!admin && !(CrearCheck->isChecked() && ModificarCheck->isChecked()))
        u.insert(QStringLiteral("fBdsAux"), false);
    // The import and export rights follow the administrator flag alone.
    u.insert(QStringLiteral("fImportar"), admin);
    u.insert(QStringLiteral("fExportar"), admin);
    u.insert(QStringLiteral("fIpConexion"), IpCheck->isChecked());
    u.insert(QStringLiteral("sIpConexion"), IpCheck->isChecked() ? NormalizarIp(IpEdit->text()) : QString());
    const int perfil = PerfilCombo->currentIndex();
    u.insert(QStringLiteral("pPrivilegios"),
             perfil > 0 ? perfiles_[perfil - 1].value(QStringLiteral("IdRegistro")).toInt() : 0);
    // Any password in the original row is dropped, so the field is present only when one was
    // typed.
    u.remove(QStringLiteral("password"));
    if (!PasswordEdit->text().isEmpty())
        u.insert(QStringLiteral("password"), PasswordEdit->text());
    return u;
}

QString TFormEditarUsuario::Comprobar() const
{
    if (modo_ == Modo::Eliminar)
        return {};
    // The masked IP text goes through SimplificarIp before Ip_Valida checks it.
    if (IpCheck->isChecked() && !Ip_Valida(SimplificarIp(IpEdit->text())))
        return QStringLiteral("If you want this user to always connect from the same computer, you must enter the IP "
                              "address of this computer.");
    // Length is checked only for a new password, which means always when adding and only when one
    // was typed while editing; for example a 3-character password fails.
    const bool nuevaPassword = modo_ == Modo::Anadir || !PasswordEdit->text().isEmpty();
    if (nuevaPassword && PasswordEdit->text().size() < LongitudMinimaPassword)
        return QStringLiteral("The password must have at least %1 characters").arg(LongitudMinimaPassword);
    return {};
}

void TFormEditarUsuario::accept()
{
    if (const QString error = Comprobar(); !error.isEmpty()) {
        Avisar(windowTitle(), error, 2);
        return;
    }
    modificado_ = false;
    QDialog::accept();
}

void TFormEditarUsuario::reject()
{
    // A modified add or edit asks before the changes are thrown away, and answering no keeps the
    // dialog open; delete mode never asks.
    if (modificado_ && modo_ != Modo::Eliminar
        && !Preguntar(QStringLiteral("Cancel modifications"),
                      QStringLiteral("Do you want to CANCEL the modifications made to this record?"), true, 0, 3))
        return;
    QDialog::reject();
}
