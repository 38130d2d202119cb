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

// Binds a non-blocking socket to `port` on every interface. The port is not
// shared: opening a port that is already bound fails. A handle, or -1.
int OpenUdpSocket(int port);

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
