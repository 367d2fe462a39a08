/*
 * Brings two players together over TCP and runs a game between them. One side listens and the
 * other connects; the guest sends its hello first, the host answers with its own, and later a
 * start message names the game. The stage decides which buttons work and which messages are
 * accepted, and show_stage() changes it together with the widgets. drop_peer() takes a connection
 * down from whatever stage it has reached. While play() is inside the game's callback, the link
 * belongs to Lockstep and on_data() takes nothing from it.
 */
#include "host/netplay/dialog.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace kesh::netplay {

namespace {

constexpr int default_port = 27886;
// Used by both sides: the time a guest has to send its hello, and the time a host has to answer.
constexpr int connect_ms = 5000;

QString user_name() {
    const QString name = qEnvironmentVariable("USER");
    return name.isEmpty() ? QStringLiteral("Player") : name;
}

// "host:port", "[v6 address]:port", or a host alone for the default port.
std::optional<std::pair<QString, quint16>> parse_address(const QString& text) {
    QString host = text.trimmed();
    QString port = QString::number(default_port);
    const int colon = host.lastIndexOf(':');
    const bool bracketed = host.startsWith('[');
    // Two or more colons without brackets are taken as a bare IPv6 address, so "::1" is kept whole
    // and gets the default port.
    if (bracketed || host.count(':') == 1) {
        const int end = bracketed ? host.indexOf(']') : colon;
        if (end < 0 || (bracketed && end + 1 < host.size() && host[end + 1] != ':'))
            return std::nullopt;
        // With brackets, the last colon may lie inside them. "[::1]" has colon 2 and end 4, so the
        // default port stays; "[::1]:7000" has colon 5, which gives 7000.
        if (colon >= end)
            port = host.mid(colon + 1);
        host = bracketed ? host.mid(1, end - 1) : host.left(colon);
    }
    bool ok = false;
    const int number = port.toInt(&ok);
    if (host.isEmpty() || !ok || number <= 0 || number > 65535)
        return std::nullopt;
    return std::pair(host, static_cast<quint16>(number));
}

QPushButton* button(const QString& text, const char* name) {
    auto* const made = new QPushButton(text);
    made->setObjectName(name);
    // Buttons in a QDialog are otherwise pressed by Enter when they have the focus. show_stage()
    // chooses the default button instead.
    made->setAutoDefault(false);
    return made;
}

} // namespace

// The widgets are made without a parent and become the dialog's once they are in its layouts.
NetplayDialog::NetplayDialog(const Infos& infos)
    : infos_(infos), games_(new QListWidget), name_(new QLineEdit(user_name())),
      port_(new QSpinBox), host_(button("&Host", "host")), address_(new QLineEdit),
      join_(button("&Join", "join")), start_(button("&Start", "start")), status_(new QLabel) {
    setObjectName("netplay");
    setWindowTitle("Kesh Netplay");
    games_->setObjectName("games");
    games_->addItems(infos_.games);
    // An empty list gets no current item, and listen() then refuses to host.
    games_->setCurrentRow(0);
    name_->setObjectName("name");
    name_->setMaxLength(max_name_bytes);
    port_->setObjectName("port");
    port_->setRange(1, 65535);
    port_->setValue(default_port);
    address_->setObjectName("address");
    address_->setPlaceholderText("address:port");
    status_->setObjectName("status");
    // What the other player sends is never taken for markup.
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);

    auto* const hosting = new QGroupBox("Host a game");
    auto* const host_form = new QFormLayout(hosting);
    host_form->addRow(games_);
    host_form->addRow("&Port:", port_);
    host_form->addRow(host_);
    host_form->addRow(start_);
    auto* const joining = new QGroupBox("Join a game");
    auto* const join_form = new QFormLayout(joining);
    join_form->addRow("&Address:", address_);
    join_form->addRow(join_);
    auto* const buttons = new QDialogButtonBox(QDialogButtonBox::Close);

    auto* const layout = new QVBoxLayout(this);
    auto* const name_form = new QFormLayout;
    name_form->addRow("Your &name:", name_);
    layout->addLayout(name_form);
    layout->addWidget(hosting);
    layout->addWidget(joining);
    layout->addWidget(status_);
    layout->addWidget(buttons);

    connect(host_, &QPushButton::clicked, this, &NetplayDialog::host_or_stop);
    connect(join_, &QPushButton::clicked, this, &NetplayDialog::join);
    connect(start_, &QPushButton::clicked, this, &NetplayDialog::start_game);
    // join() also serves to leave, so without the test a second Enter would give up the attempt
    // that the first one began.
    connect(address_, &QLineEdit::returnPressed, this, [this] {
        if (stage_ == Stage::idle)
            join();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(&server_, &QTcpServer::newConnection, this, &NetplayDialog::take_guest);
    show_stage(Stage::idle, infos_.games.isEmpty() ? "There is no game in the ROM directory." : "");
}

NetplayDialog::~NetplayDialog() {
    // Cuts off the socket's signals while the members that their handlers use still exist.
    drop_peer();
}

// Returns when the dialog is closed, which may be several games later.
void NetplayDialog::run() {
    // Not exec(): that would end when the dialog hides for a game.
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    setWindowModality(Qt::ApplicationModal);
    show();
    loop.exec();
}

void NetplayDialog::host_or_stop() {
    if (stage_ != Stage::idle) {
        // This closes the listening server as well as a guest's connection, so one button serves
        // all the hosting stages.
        drop_peer();
        show_stage(Stage::idle, "");
        return;
    }
    listen();
}

// Also called when a guest leaves or stays silent, to open the port for the next one. The server
// has to be closed by then, which take_guest() and drop_peer() see to.
void NetplayDialog::listen() {
    if (!games_->currentItem()) {
        show_stage(Stage::idle, "Choose a game first.");
        return;
    }
    if (!server_.listen(QHostAddress::Any, static_cast<quint16>(port_->value()))) {
        show_stage(Stage::idle, "Kesh can't listen on port " + QString::number(port_->value()) +
                                    ": " + server_.errorString());
        return;
    }
    show_stage(Stage::hosting,
               "Waiting for a player on port " + QString::number(server_.serverPort()) + ".");
}

// One guest at a time: no one else is heard while one is there.
void NetplayDialog::take_guest() {
    QTcpSocket* const guest = server_.nextPendingConnection();
    server_.close();
    if (!guest)
        return;
    peer_ = guest;
    // Until now the socket is a child of the server.
    peer_->setParent(this);
    // Turns off Nagle's algorithm, which would hold small messages back to join them.
    peer_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    link_ = std::make_unique<Link>(*peer_);
    connect(peer_, &QTcpSocket::readyRead, this, &NetplayDialog::on_data);
    connect(peer_, &QTcpSocket::disconnected, this, &NetplayDialog::on_disconnected);
    show_stage(Stage::guest_arriving, "Someone is joining from " + link_->peer_address() + ".");
    // The guest's hello has to arrive within this time. The captured pointer is compared but not
    // followed, since the socket may be gone by then.
    QTimer::singleShot(connect_ms, this, [this, guest] {
        if (peer_ == guest && stage_ == Stage::guest_arriving) {
            drop_peer();
            listen();
        }
    });
}

void NetplayDialog::join() {
    // The same button leaves again. In a hosting stage, the test after this one makes the call do
    // nothing.
    if (stage_ == Stage::joining || stage_ == Stage::joined) {
        drop_peer();
        show_stage(Stage::idle, "");
        return;
    }
    if (stage_ != Stage::idle)
        return;
    const auto address = parse_address(address_->text());
    if (!address) {
        show_stage(Stage::idle, "Write the host's address as address:port.");
        return;
    }
    peer_ = new QTcpSocket(this);
    link_ = std::make_unique<Link>(*peer_);
    // The guest has to speak first, because the host sends its hello only in answer to one.
    connect(peer_, &QTcpSocket::connected, this, [this] {
        peer_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        link_->send(MessageType::hello, hello_payload(name_->text()));
    });
    connect(peer_, &QTcpSocket::readyRead, this, &NetplayDialog::on_data);
    connect(peer_, &QTcpSocket::disconnected, this, &NetplayDialog::on_disconnected);
    connect(peer_, &QTcpSocket::errorOccurred, this, &NetplayDialog::on_socket_error);
    // The stage is set before connecting, since on_socket_error() ignores errors in any stage but
    // joining.
    show_stage(Stage::joining, "Joining " + address_->text().trimmed() + "...");
    peer_->connectToHost(address->first, address->second);
    // This covers a host that can't be reached and also one that connects but sends no hello, as
    // only a hello ends the joining stage.
    QTimer::singleShot(connect_ms, this, [this, socket = peer_] {
        if (peer_ == socket && stage_ == Stage::joining) {
            drop_peer();
            show_stage(Stage::idle, "No host answered at " + address_->text().trimmed() + ".");
        }
    });
}

void NetplayDialog::start_game() {
    if (stage_ != Stage::guest_ready || !games_->currentItem())
        return;
    // The choice is read now and not when hosting began, so the host can still change it while a
    // guest waits.
    const QByteArray game = games_->currentItem()->text().toUtf8();
    link_->send(MessageType::start, start_payload(input_delay, game));
    // Set before play(), so that on_data() takes no more messages from here on.
    show_stage(Stage::playing, "");
    play(game, 1);
}

void NetplayDialog::on_data() {
    if (!link_ || stage_ == Stage::playing)
        return;
    // What follows the start of a game is the game's.
    while (link_ && stage_ != Stage::playing) {
        // A handler may have dropped the link or begun a game in the round before, which is why
        // the loop tests both each time. An incomplete message gives nothing and waits for more
        // data.
        const std::optional<Message> message = link_->take();
        if (!message)
            break;
        const bool hosting = stage_ == Stage::guest_arriving || stage_ == Stage::guest_ready;
        hosting ? on_host_data(*message) : on_guest_data(*message);
    }
    if (link_ && link_->garbled()) {
        // Fetched first, because drop_peer() destroys the link.
        const QString address = link_->peer_address();
        drop_peer();
        show_stage(Stage::idle,
                   "The other player at " + address + " sent something that isn't Kesh netplay.");
    }
}

void NetplayDialog::on_host_data(const Message& message) {
    const std::optional<QString> name =
        message.type == MessageType::hello ? read_hello(message.payload) : std::nullopt;
    // A hello counts once. A second one, in guest_ready, or one that can't be read goes to the
    // last branch and ends the connection.
    if (stage_ == Stage::guest_arriving && name) {
        peer_name_ = *name;
        link_->send(MessageType::hello, hello_payload(name_->text()));
        show_stage(Stage::guest_ready, peer_name_ + " has joined from " + link_->peer_address() +
                                           ". Start the game when you are ready.");
    } else if (message.type == MessageType::bye) {
        // After a goodbye the port is opened again, whereas a wrong message, below, ends the
        // hosting.
        on_disconnected();
    } else {
        const QString address = link_->peer_address();
        drop_peer();
        show_stage(Stage::idle,
                   "The other player at " + address + " sent something that isn't Kesh netplay.");
    }
}

void NetplayDialog::on_guest_data(const Message& message) {
    // The order is strict: a hello while joining, then a start once joined. Each accepted case
    // returns, and whatever falls out of this chain ends the connection.
    if (message.type == MessageType::hello && stage_ == Stage::joining) {
        const std::optional<QString> name = read_hello(message.payload);
        if (name) {
            peer_name_ = *name;
            show_stage(Stage::joined,
                       "You have joined " + peer_name_ + "'s game. The host will start it.");
            return;
        }
    } else if (message.type == MessageType::start && stage_ == Stage::joined) {
        // The first byte is the delay and the rest is the game's name in UTF-8, so "Pong" makes a
        // payload of 5 bytes.
        const int delay = static_cast<unsigned char>(message.payload[0]);
        const QByteArray game = message.payload.mid(1);
        // Only a name from the list that Kesh gave: never a path or a pattern of the host's.
        if (delay > 0 && delay <= 30 && infos_.games.contains(QString::fromUtf8(game))) {
            // Not inside the socket's signal, which the game would re-enter.
            show_stage(Stage::playing, "");
            // Until the timer fires, the new stage keeps on_data() from taking messages and
            // on_disconnected() from dropping the link.
            QTimer::singleShot(0, this, [this, game] { play(game, 2); });
            return;
        }
        // With a delay of 1 to 30, only the name was refused. A delay of 0 or 31 goes on to the
        // general refusal at the end.
        if (delay > 0 && delay <= 30) {
            link_->send(MessageType::decline);
            drop_peer();
            show_stage(Stage::idle, "The host has chosen \"" + QString::fromUtf8(game).left(64) +
                                        "\", which isn't among your games.");
            return;
        }
    } else if (message.type == MessageType::bye) {
        on_disconnected();
        return;
    }
    drop_peer();
    show_stage(Stage::idle, "The host sent something that isn't Kesh netplay.");
}

void NetplayDialog::on_disconnected() {
    // During a game, play() drops the link itself after the callback. Without a link, the loss has
    // already been dealt with.
    if (stage_ == Stage::playing || !link_)
        return;
    // The stage and the name are read before drop_peer(), which clears the name, and before
    // listen(), which changes the stage.
    const bool hosting = stage_ == Stage::guest_arriving || stage_ == Stage::guest_ready;
    const QString who = peer_name_.isEmpty() ? "The other player" : peer_name_;
    drop_peer();
    if (hosting) {
        listen();
        // listen() writes its own status, so the news is put in front of it afterwards: "Ann has
        // left. Waiting for a player on port 27886."
        status_->setText(who + " has left. " + status_->text());
    } else {
        show_stage(Stage::idle, who + " has closed the connection.");
    }
}

void NetplayDialog::on_socket_error() {
    // Once joined, a lost connection is reported by on_disconnected() instead.
    if (stage_ != Stage::joining || !peer_)
        return;
    const QString error = peer_->errorString();
    drop_peer();
    show_stage(Stage::idle, "Kesh can't join " + address_->text().trimmed() + ": " + error);
}

// Kesh runs the game inside the callback, until it is closed.
void NetplayDialog::play(const QByteArray& game, int player) {
    if (!link_) {
        show_stage(Stage::idle, "The other player has left the game.");
        return;
    }
    // Lockstep counts players from 0 and the callback from 1: the host is 0 and 1, the guest 1 and
    // 2.
    game_ = std::make_unique<Lockstep>(*link_, player - 1, input_delay);
    hide();
    // data() on this non-const copy gives the callback a writable buffer that lasts as long as the
    // call.
    QByteArray name = game;
    const int result = infos_.game_callback(name.data(), player, 2);
    // kailleraEndGame() may have done this already, so leave() can run twice for one game.
    game_->leave();
    const QString reason = result != 0 ? "The game couldn't be started." : game_->reason();
    // The game was built on the link, so it goes before drop_peer() destroys that.
    game_.reset();
    drop_peer();
    show();
    show_stage(Stage::idle, reason.isEmpty() ? "The game has ended." : reason);
}

// Works in any stage, with or without a peer. It leaves the stage alone, so the caller has to set
// the next one.
void NetplayDialog::drop_peer() {
    server_.close();
    link_.reset();
    peer_name_.clear();
    if (peer_) {
        // This comes first, because abort() can emit disconnected and so run on_disconnected() in
        // the middle of the cleanup.
        peer_->disconnect(this);
        peer_->abort();
        // Not deleted at once, since this may be running inside one of the socket's own signals.
        peer_->deleteLater();
        peer_ = nullptr;
    }
}

void NetplayDialog::show_stage(Stage stage, const QString& status) {
    stage_ = stage;
    status_->setText(status);
    const bool idle = stage == Stage::idle;
    host_->setText(idle ? "&Host" : "Stop &hosting");
    // While a game is played, this button, Join and Start are all disabled.
    host_->setEnabled(idle || stage == Stage::hosting || stage == Stage::guest_arriving ||
                      stage == Stage::guest_ready);
    const bool guest = stage == Stage::joining || stage == Stage::joined;
    join_->setText(guest ? "&Leave" : "&Join");
    join_->setEnabled(idle || guest);
    address_->setEnabled(idle);
    port_->setEnabled(idle);
    start_->setEnabled(stage == Stage::guest_ready);
    // Enter hosts, or starts once someone has joined, and does nothing in between.
    host_->setDefault(idle);
    start_->setDefault(stage == Stage::guest_ready);
}

} // namespace kesh::netplay
