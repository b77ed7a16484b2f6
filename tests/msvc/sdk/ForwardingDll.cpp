// The SDK's DLLs for the runs here hold nothing but exports forwarded to the
// framework (MakeForwarders.cmake); the linker still wants one object.
