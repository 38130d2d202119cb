// Kit-internal and test-only: the headless network.
//
// Headless, sockets are virtual: nothing touches the real network. Each
// send is appended to a log; receives come from scripted queues per port,
// each datagram stamped with the frame from which it is waiting. A test can
// switch virtual local delivery on, so that two virtual sockets talk to each
// other. Game code never includes this.
#pragma once

#include <string>
#include <vector>

#include "platform/udp.h"

struct UdpSendRecord {
  int fromPort = 0;
  Ipv4Address to{};
  int toPort = 0;
  std::string bytes;
  int frame = 0;  // presents before the send
};

// Every send of a virtual socket, oldest first.
const std::vector<UdpSendRecord>& KitUdpSendLog();
void KitUdpSendLogClear();

// Queues a datagram for `port`, waiting from frame `frame` on.
void KitUdpScript(int port, int frame, Ipv4Address from, int fromPort, const std::string& bytes);
// Drops every scripted datagram and the send log.
void KitUdpResetVirtualNetwork();
// With delivery on, a virtual send to a port that has a virtual socket is
// queued there at once, sent from `ownAddress` and the sender's port.
void KitUdpSetLocalDelivery(bool on, Ipv4Address ownAddress);

// Headless tests that need real sockets (loopback only) switch this on.
void KitUdpUseRealSockets(bool on);
// The port a socket is bound to (useful after opening port 0), or -1.
int KitUdpLocalPort(int socket);
