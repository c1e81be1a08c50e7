// placeholder so the library has a source until the app lands
