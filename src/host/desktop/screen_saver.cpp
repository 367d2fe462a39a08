#include "host/desktop/screen_saver.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace kesh {

namespace {

// The desktop ends the request when this connection goes.
constexpr const char* connection_name = "screen saver";

} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor() {
    // Without an address, connecting would try to start a bus of its own.
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty())
        return;
    QDBusMessage request = QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver",
                                                          "/org/freedesktop/ScreenSaver",
                                                          "org.freedesktop.ScreenSaver", "Inhibit");
    request << QString("Kesh") << QString("Playing a game");
    QDBusConnection::connectToBus(address, connection_name).send(request);
}

ScreenSaverInhibitor::~ScreenSaverInhibitor() {
    QDBusConnection::disconnectFromBus(connection_name);
}

} // namespace kesh
