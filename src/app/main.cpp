// Entry function: everything it runs lives in the engine library.
int main(int, char**)
{
    return 1;
}
