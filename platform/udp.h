// Non-blocking IPv4 UDP datagrams.
//
// A socket is a handle (freed by DeleteHandle). Nothing here ever blocks.
// Datagrams are returned oldest first, one per receive, without framing.
#pragma once

// An IPv4 address as its four bytes, most significant first
// (127.0.0.1 is {127, 0, 0, 1}).
struct Ipv4Address {
  unsigned char octet[4];
};

// Binds a non-blocking socket to `port`. The port is not shared: opening a
// port that is already bound fails. A handle, or -1.
//
// A real socket binds to the IPv4 address in the environment variable
// MVKR_BIND_ADDRESS when it holds one in dotted form ("192.168.1.20"), so a
// machine on several networks plays on the one chosen; without it, or when it
// does not parse (the log says so), every interface.
int OpenUdpSocket(int port);

// Ties the socket to one peer: from then on the system takes into its
// queue only datagrams that come from `address`:`port`, and drops every other
// sender's before they can take a place in it (a third host's flood no longer
// crowds the peer out). Datagrams that were already waiting stay, so a
// receiver still checks each sender. Sends to other destinations still go.
// Connecting again moves the socket to the new peer; closing it ends the tie.
// A socket bound to every interface is, from its first connection on, bound
// to the one local address the system reaches the peer from. 0, or -1 for a bad
// handle, a port outside 1..65535, the peers 0.0.0.0 and 255.255.255.255, or a
// peer the system cannot reach (the socket is then left as it was).
//
// Headless, a virtual socket drops in the same way every datagram from
// another sender that waits from the frame of the connection on.
int ConnectUdpSocket(int socket, Ipv4Address address, int port);

// 1 when a datagram that came from `address`:`port` was sent by this very
// socket (looped back to itself), 0 otherwise or for a bad handle. A socket
// bound to every interface holds its port on every local address, so a
// datagram from any address of this host (127.0.0.0/8 included) and that
// port is its own; one bound to one address only knows that address as its own.
int IsOwnUdpSender(int socket, Ipv4Address address, int port);

// Sends `size` bytes to `address`:`port`. The bytes sent, or -1 (also when
// the send would block, and for the destinations 0.0.0.0 and
// 255.255.255.255).
int SendUdpDatagram(int socket, Ipv4Address address, int port, const void* data, int size);

// 1 a datagram is waiting, 0 none, -1 not a socket or an error.
int HasUdpDatagram(int socket);

// Takes the oldest waiting datagram into `buffer` (at most `size` bytes) and
// returns its length. -3 when nothing is waiting; -2 when it is longer than
// `size`: it is taken and dropped and `buffer` is left untouched; -1 on an
// error. `senderAddress` / `senderPort` (either may be null) receive where it
// came from. With `peek` non-zero the datagram stays waiting.
int ReceiveUdpDatagram(int socket, Ipv4Address* senderAddress, int* senderPort, void* buffer, int size,
                       int peek);
