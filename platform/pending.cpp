// Loaders whose kinds are not built yet: each fails as a missing file would.
// An owner removes its entries here when the real operation lands.
