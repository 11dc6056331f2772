#include "core/Product.h"

namespace {

// The maker's product with the build's version: "Corvala 1.0".
QString product()
{
    return QStringLiteral("Corvala " TALVIX_VERSION);
}

} // namespace

QString Product::version()
{
    return QStringLiteral(TALVIX_VERSION);
}

QString Product::title()
{
    return QStringLiteral(TALVIX_NAME " ") + product();
}

QString Product::caption(const QString &window)
{
    return product() + QLatin1Char(' ') + window;
}
