// The client's dialog. One player hosts a game from the list on a port, the other joins at the
// host's address; the host sees who has joined and starts the game. No server stands between them,
// and the host listens only while hosting, for one player.
#pragma once

#include <memory>
#include <optional>

#include <QDialog>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include "host/netplay/link.h"
#include "host/netplay/lockstep.h"
#include "host/netplay_client.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace kesh::netplay {

// What Kesh has told the client.
struct Infos {
    QStringList games;
    int (*game_callback)(char* game, int player, int players) = nullptr;
};

class NetplayDialog : public QDialog {
public:
    explicit NetplayDialog(const Infos& infos);
    ~NetplayDialog() override;

    // Until the user closes it.
    void run();

    // For the entry points, while a game runs.
    Lockstep* game() { return game_.get(); }

private:
    enum class Stage { idle, hosting, guest_arriving, guest_ready, joining, joined, playing };

    void host_or_stop();
    void listen();
    void take_guest();
    void join();
    void start_game();
    void on_data();
    void on_host_data(const Message& message);
    void on_guest_data(const Message& message);
    void on_disconnected();
    void on_socket_error();
    void play(const QByteArray& game, int player);
    void drop_peer();
    void show_stage(Stage stage, const QString& status);

    Infos infos_;
    Stage stage_ = Stage::idle;
    QTcpServer server_;
    QTcpSocket* peer_ = nullptr;
    std::unique_ptr<Link> link_;
    std::unique_ptr<Lockstep> game_;
    QString peer_name_;

    QListWidget* games_;
    QLineEdit* name_;
    QSpinBox* port_;
    QPushButton* host_;
    QLineEdit* address_;
    QPushButton* join_;
    QPushButton* start_;
    QLabel* status_;
};

} // namespace kesh::netplay
