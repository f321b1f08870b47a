// The camera library's companion system-information library: loaded and freed with the camera library,
// nothing in it is called.
