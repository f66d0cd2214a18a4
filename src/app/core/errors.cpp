/*
 * Builds the general error record and turns a caught exception into page text: dynamic_cast finds
 * the types whose own text may be shown, and the rest gets the generic message.
 */
#include "errors.h"

#include "log.h"

CustomException defaultException(const QString &message)
{
    return CustomException(kDefaultErrorTitle, message.isEmpty() ? kDefaultErrorMessage : message);
}

QString errorText(const std::exception &error)
{
    if (const auto *custom = dynamic_cast<const CustomException *>(&error))
        return custom->message;
    if (const auto *transport = dynamic_cast<const TransportError *>(&error))
        return transport->message;
    if (const auto *local = dynamic_cast<const LocalError *>(&error))
        return local->message;
    // JsonParseError has no `message`, so its what() is shown, decoded from the UTF-8 that
    // toStdString stored.
    if (dynamic_cast<const JsonParseError *>(&error))
        return QString::fromUtf8(error.what());
    // Library text (English, technical) stays in the log.
    qCWarning(lcApp).noquote() << "erro mostrado com o texto genérico:" << error.what();
    return kDefaultErrorMessage;
}
