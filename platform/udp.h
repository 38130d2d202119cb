// Non-blocking IPv4 UDP datagrams.
#pragma once
