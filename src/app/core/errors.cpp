#include "errors.h"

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
    if (dynamic_cast<const JsonParseError *>(&error))
        return QString::fromUtf8(error.what());
    return kDefaultErrorMessage;
}
