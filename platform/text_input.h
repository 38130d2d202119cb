// Text entry with IME composition, limited in CP932 bytes.
#pragma once
