// A stand-in for Apple's header, for macos_calls.sh's preprocessing alone.
