// Login dialog tests follow.
