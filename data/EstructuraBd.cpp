#include "data/EstructuraBd.h"

namespace {

using T = TTipoCampo;

TDefCampo C(const char *nombre, TTipoCampo tipo, int tamano = 0)
{
    return {QString::fromLatin1(nombre), tipo, tamano};
}

TDefIndice I(const char *nombre, QStringList campos, bool primario = false, bool unico = false,
             bool sinMayusculas = false)
{
    return {QString::fromLatin1(nombre), campos, primario, unico, sinMayusculas};
}

TDefTabla Tabla(const char *nombre, QList<TDefCampo> campos, QList<TDefIndice> indices = {})
{
    TDefTabla t;
    t.nombre = QString::fromLatin1(nombre);
    t.campos = std::move(campos);
    t.indices = std::move(indices);
    return t;
}

QList<TDefTabla> Construir()
{
    const auto FechaModif = C("FechaModif", T::FechaHora);
    const auto FechaCreacion = C("FechaCreacion", T::FechaHora);
    const auto sCreadoPor = C("sCreadoPor", T::Texto, 15);
    const auto sModificadoPor = C("sModificadoPor", T::Texto, 15);
    const auto fPrueba = C("fPrueba", T::Booleano);
    const auto Id = C("Id", T::AutoInc);
    const auto IdRegistro = C("IdRegistro", T::AutoInc);
    const auto mNotas = C("mNotas", T::Memo);

    QList<TDefTabla> t;
    auto ppal = Tabla("BdPpal",
              {Id, C("Fecha", T::FechaHora), C("pMiembro", T::Entero), C("pGrupo", T::Entero),
               C("sNombre", T::Texto, 150), C("pContacto", T::Entero), C("mVinculo", T::Memo),
               C("Entero", T::Entero), C("Real", T::Real), C("Moneda", T::Moneda), mNotas,
               C("mDocRtf", T::Memo), C("Imagen", T::Blob), FechaModif, sModificadoPor,
               FechaCreacion, sCreadoPor, fPrueba});
    ppal.personal = true;
    t.append(ppal);
    auto miembros = Tabla("BdMiembros",
              {Id, C("sNombre", T::Texto, 100), C("Fecha", T::Fecha), C("pTipo", T::Entero),
               C("sIdentificacion", T::Texto, 50), C("pContacto", T::Entero), mNotas,
               C("mDocRtf", T::Memo), C("Imagen", T::Blob), FechaModif, FechaCreacion, sCreadoPor,
               sModificadoPor, fPrueba},
              {I("IndNombre", {"sNombre"})});
    miembros.versionUsuario = 2;
    miembros.personal = true;
    t.append(miembros);
    t.append(Tabla("BdGrupos",
              {Id, C("pFuncion", T::Entero), C("sNombre", T::Texto, 100), mNotas, FechaModif,
               sModificadoPor, FechaCreacion, sCreadoPor}));
    t.append(Tabla("BdAgenda",
              {Id, C("pFuncion", T::Entero), C("sNombre", T::Texto, 100),
               C("sCodigoCliente", T::Texto, 30), C("mDireccion", T::Memo),
               C("sCodigo", T::Texto, 15), C("sPoblacion", T::Texto, 40),
               C("sProvincia", T::Texto, 30), C("pPais", T::Entero), C("sTelefono", T::Texto, 30),
               C("sMovil", T::Texto, 30), C("sFax", T::Texto, 30), C("sEmail", T::Texto, 50),
               C("sWeb", T::Texto, 50), C("sContacto", T::Texto, 40), C("sId", T::Texto, 20), mNotas,
               FechaModif, sModificadoPor, FechaCreacion, sCreadoPor}));
    t.append(Tabla("BdPaises",
              {Id, C("sNombre", T::Texto, 25), FechaModif, FechaCreacion, sCreadoPor, sModificadoPor},
              {I("TblProyectosIndex1", {"sNombre"}, true, true, true), I("IndId", {"Id"})}));
    t.append(Tabla("BdBlobs",
              {Id, C("TipoBlob", T::Entero), C("pFuncion", T::Entero), C("pRegistro", T::Entero),
               C("sNombre", T::Texto, 100), C("Blob", T::Blob), FechaModif, FechaCreacion,
               sCreadoPor, sModificadoPor, fPrueba}));
    t.append(Tabla("BdConfig",
              {Id, C("pUsuario", T::Entero), C("sForm", T::Texto, 50),
               C("sComponente", T::Texto, 50), C("fUsuario", T::Booleano),
               C("fBorrar", T::Booleano), C("sNombre", T::Texto, 100), C("NumCampos", T::Entero),
               mNotas, C("bConfig", T::Blob), FechaModif, FechaCreacion},
              {I("IndNombre", {"pUsuario", "sForm", "fUsuario", "sComponente", "sNombre"})}));

    const QList<TDefCampo> derechos = {
        C("fAdmin", T::Booleano),     C("fBdsAux", T::Booleano),   C("fCrear", T::Booleano),
        C("fModificar", T::Booleano), C("fEliminar", T::Booleano), C("fImportar", T::Booleano),
        C("fExportar", T::Booleano),  C("fImprimir", T::Booleano)};
    auto usuarios = Tabla("BdRedUsuarios",
                       {IdRegistro, C("sUsuario", T::Texto, 15), C("sPassword", T::Texto, 15),
                        C("sNombreCompleto", T::Texto, 50), C("fIpConexion", T::Booleano),
                        C("sIpConexion", T::Texto, 15), mNotas},
                       {I("IdUsuario", {"sUsuario"}, false, true, true)});
    usuarios.campos += derechos;
    usuarios.campos.append(C("pPrivilegios", T::Entero));
    usuarios.red = true;
    t.append(usuarios);

    auto privilegios = Tabla("BdRedPrivilegios",
                          {IdRegistro, C("sPerfil", T::Texto, 20), C("fPerfilEstandar", T::Booleano)});
    privilegios.campos += derechos;
    privilegios.campos.append(mNotas);
    privilegios.red = true;
    t.append(privilegios);

    auto config = Tabla("BdRedConfig",
                     {IdRegistro, C("sVersionAdmin", T::Texto, 4),
                      C("sVersionMinPrograma", T::Texto, 4), mNotas, C("NumSegRefresco", T::Entero)});
    for (int n = 1; n <= 10; ++n)
        config.campos.append({QStringLiteral("FechaModif%1").arg(n), T::FechaHora});
    config.red = true;
    t.append(config);
    return t;
}

} // namespace

const TDefCampo *TDefTabla::Campo(const QString &nombreCampo) const
{
    for (const auto &c : campos)
        if (c.nombre.compare(nombreCampo, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString TDefTabla::CampoClave() const
{
    for (const auto &c : campos)
        if (c.tipo == TTipoCampo::AutoInc)
            return c.nombre;
    return {};
}

const QList<TDefTabla> &Tablas_Bd()
{
    static const QList<TDefTabla> tablas = Construir();
    return tablas;
}

QList<TDefTabla> Tablas_Locales()
{
    QList<TDefTabla> locales;
    for (const auto &t : Tablas_Bd())
        if (!t.red)
            locales.append(t);
    return locales;
}

const TDefTabla *Tabla_Bd(const QString &nombre)
{
    for (const auto &t : Tablas_Bd())
        if (t.nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString Error_Longitud_Texto(const TDefTabla &tabla, const QString &campo, const QString &valor)
{
    const auto *c = tabla.Campo(campo);
    if (!c || c->tipo != TTipoCampo::Texto || valor.size() <= c->tamano)
        return {};
    return QStringLiteral("The value of field %1.%2 has %3 characters; at most %4 are allowed.")
        .arg(tabla.nombre, c->nombre)
        .arg(valor.size())
        .arg(c->tamano);
}
