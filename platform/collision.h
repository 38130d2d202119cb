// Collision queries against model frames.
#pragma once
